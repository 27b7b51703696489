#include "modules/FormEditarMiembro.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "formats/image/ImagenRegistro.h"
#include "modules/ControlesEditor.h"
#include "modules/FormEditarBdPpal.h"
#include "modules/ListasAuxiliares.h"
#include "tools/BotonFecha.h"
#include "widgets/Avisos.h"
#include "widgets/tFormMdi.h"
#include "widgets/ValidacionEntrada.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace ControlesEditor;

namespace {

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
enum { pgDatos, pgNotas, pgDocumento, pgImagen };

// The masked date edit holds only its separators when empty.
bool Fecha_Vacia(const QString &texto)
{
    QString cifras = texto;
    cifras.remove(QLatin1Char('/')).remove(QLatin1Char('_'));
    return cifras.trimmed().isEmpty();
}

QVariant Texto_O_Nulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

}  // namespace

TFormEditarMiembro::TFormEditarMiembro(QWidget *owner, TFormModuloDatos &datos)
    : tFormBase(owner, Qt::Dialog), datos_(datos), reglas_(datos)
{
    setObjectName(QStringLiteral("FormEditarMiembro"));
    Poner_Contexto_Ayuda(32020);
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    columna->addWidget(ControlesEditor::Crear_Navegador([this](int paso) { Navegar(paso); }, navegador_));
    paginas_ = Control<QTabWidget>("PageControl", central);
    paginas_->addTab(Crear_Pagina_Datos(), QStringLiteral("Datos"));
    paginas_->addTab(Crear_Pagina_Notas(), QStringLiteral("Notas"));
    paginas_->addTab(Crear_Pagina_Documento(), QStringLiteral("Documento"));
    paginas_->addTab(Crear_Pagina_Imagen(), QStringLiteral("Imagen"));
    columna->addWidget(paginas_, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    btnAceptar_ = Boton("BtnAceptar", QStringLiteral("&Aceptar"), central);
    btnAceptar_->setDefault(true);
    btnCancelar_ = Boton("BtnCancelar", QStringLiteral("&Cancelar"), central);
    botones->addWidget(btnAceptar_);
    botones->addWidget(btnCancelar_);
    columna->addLayout(botones);
    setCentralWidget(central);
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormEditarMiembro::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormEditarMiembro::Cancelar_Modal);
    connect(paginas_, &QTabWidget::currentChanged, this, &TFormEditarMiembro::Habilitar_Por_Pagina);
    Conectar_Cambios();
    resize(560, 480);
}

QWidget *TFormEditarMiembro::Crear_Pagina_Datos()
{
    auto *pagina = Control<QWidget>("tsDatos", nullptr);
    auto *form = new QFormLayout(pagina);
    const auto conBotones = [](QWidget *control, std::initializer_list<QWidget *> botones) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(control, 1);
        for (QWidget *b : botones)
            fila->addWidget(b);
        return fila;
    };
    const auto lista = [this, pagina, form, conBotones](QComboBox *&combo, const char *nombre, const QString &etiqueta,
                                                         const char *abrir, const char *borrar, TFuncion funcion) {
        combo = Control<QComboBox>(nombre, pagina);
        combo->setEditable(true);
        auto *btnAbrir = Boton(abrir, QStringLiteral("..."), pagina, NombreFuncionPlural(int(funcion)));
        auto *btnBorrar = Boton(borrar, QStringLiteral("X"), pagina, QStringLiteral("Clear the content of the field"));
        form->addRow(etiqueta, conBotones(combo, {btnAbrir, btnBorrar}));
        connect(btnAbrir, &QPushButton::clicked, this, [this, funcion] { Abrir_Lista(funcion); });
        connect(btnBorrar, &QPushButton::clicked, this, [combo] {
            combo->setCurrentIndex(-1);
            combo->setEditText(QString());
            combo->setFocus();
        });
    };
    edNombre_ = Control<QLineEdit>("edNombre", pagina);
    edNombre_->setMaxLength(100);
    form->addRow(QStringLiteral("Nom&bre"), edNombre_);
    lista(luTipo_, "luTipo", QStringLiteral("&Grupo"), "BtnTipos", "BtnBorrarTipo", TFuncion::Tipos);
    edFecha_ = Control<QLineEdit>("edFecha", pagina);
    edFecha_->setInputMask(kMascaraFecha);
    auto *btnFecha = Control<tBotonFecha>("BtnFecha", pagina);
    btnFecha->setfVacia(true);
    btnFecha->setTitulo(QStringLiteral("Fecha"));
    btnFecha->setEditComp(edFecha_);
    form->addRow(QStringLiteral("&Fecha"), conBotones(edFecha_, {btnFecha}));
    mNotasDatos_ = Control<QPlainTextEdit>("mNotasDatos", pagina);
    form->addRow(QStringLiteral("&Notas"), mNotasDatos_);
    edIdentificacion_ = Control<QLineEdit>("edIdentificacion", pagina);
    edIdentificacion_->setMaxLength(50);
    form->addRow(QStringLiteral("I&dentificación"), edIdentificacion_);
    lista(luContacto_, "luContacto", QStringLiteral("C&ontacto"), "BtnAgenda", "BtnBorrarContacto", TFuncion::Agenda);
    return pagina;
}

QWidget *TFormEditarMiembro::Crear_Pagina_Notas()
{
    auto *pagina = Control<QWidget>("tsNotas", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    mNotas_ = Control<QPlainTextEdit>("mNotas", pagina);
    columna->addWidget(mNotas_);
    return pagina;
}

QWidget *TFormEditarMiembro::Crear_Pagina_Documento()
{
    auto *pagina = Control<QWidget>("tsDocRTF", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    btnEditarDoc_ = Boton("BtnEditarDoc", QStringLiteral("&Editar documento"), pagina);
    connect(btnEditarDoc_, &QPushButton::clicked, this, &TFormEditarMiembro::Editar_Doc);
    columna->addWidget(btnEditarDoc_, 0, Qt::AlignLeft);
    docRtfVista_ = Control<QTextEdit>("mDocRtf", pagina);
    docRtfVista_->setReadOnly(true);
    columna->addWidget(docRtfVista_, 1);
    return pagina;
}

QWidget *TFormEditarMiembro::Crear_Pagina_Imagen()
{
    auto *pagina = Control<QWidget>("tsImagen", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    auto *barra = new QHBoxLayout;
    btnBuscarImg_ = Boton("BtnBuscarImg", QStringLiteral("&Buscar"), pagina, QStringLiteral("Select an image"));
    btnEliminarImg_ = Boton("BtnEliminarImg", QStringLiteral("&Eliminar"), pagina, QStringLiteral("Eliminar el gráfico"));
    lblTamano_ = Control<QLabel>("LblTamano", pagina);
    barra->addWidget(btnBuscarImg_);
    barra->addWidget(btnEliminarImg_);
    barra->addWidget(lblTamano_, 1);
    columna->addLayout(barra);
    auto *scroll = Control<QScrollArea>("ScrollImagen", pagina);
    lblImagen_ = Control<QLabel>("Imagen", scroll);
    scroll->setWidget(lblImagen_);
    scroll->setWidgetResizable(true);
    lblImagen_->setAlignment(Qt::AlignCenter);
    columna->addWidget(scroll, 1);
    connect(btnBuscarImg_, &QPushButton::clicked, this, [this] {
        const QString fichero = QFileDialog::getOpenFileName(
            this, QStringLiteral("Select an image"), QString(),
            QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff);;*"));
        if (!fichero.isEmpty())
            Cargar_Imagen_Fichero(fichero);
    });
    connect(btnEliminarImg_, &QPushButton::clicked, this, [this] {
        if (!Preguntar(QString(), QStringLiteral("Do you want to delete the image from current record?"), true, 0, 3))
            return;
        Mostrar_Imagen({});
        modificado_ = true;
        Al_Cambiar();
    });
    return pagina;
}

void TFormEditarMiembro::Conectar_Cambios()
{
    for (QLineEdit *e : {edNombre_, edFecha_, edIdentificacion_})
        connect(e, &QLineEdit::textChanged, this, &TFormEditarMiembro::Al_Cambiar);
    for (QPlainTextEdit *m : {mNotasDatos_, mNotas_})
        connect(m, &QPlainTextEdit::textChanged, this, &TFormEditarMiembro::Al_Cambiar);
    for (QComboBox *c : {luTipo_, luContacto_}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEditarMiembro::Al_Cambiar);
        connect(c, &QComboBox::editTextChanged, this, &TFormEditarMiembro::Al_Cambiar);
    }
    // Both notes memos show the same field.
    const auto copiar = [](QPlainTextEdit *de, QPlainTextEdit *a) {
        if (a->toPlainText() != de->toPlainText())
            a->setPlainText(de->toPlainText());
    };
    connect(mNotasDatos_, &QPlainTextEdit::textChanged, this, [this, copiar] { copiar(mNotasDatos_, mNotas_); });
    connect(mNotas_, &QPlainTextEdit::textChanged, this, [this, copiar] { copiar(mNotas_, mNotasDatos_); });
}

void TFormEditarMiembro::Llenar_Listas()
{
    const bool cargando = std::exchange(cargando_, true);
    Llenar_Lista(luTipo_, datos_.SesionBds(), Sql_Lista(TFuncion::Tipos));
    Llenar_Lista(luContacto_, datos_.SesionBds(), Sql_Lista(TFuncion::Agenda));
    cargando_ = cargando;
}

void TFormEditarMiembro::Abrir_Lista(TFuncion funcion)
{
    Abrir_Lista_Auxiliar(this, funcion);
    Llenar_Listas();
}

void TFormEditarMiembro::Cargar_Controles()
{
    cargando_ = true;
    const auto campo = [this](const char *nombre) { return ds_->Campo_Por_Nombre(QLatin1String(nombre)); };
    edNombre_->setText(campo("sNombre")->Texto());
    Poner_Lista(luTipo_, campo("pTipo")->Valor());
    Poner_Lista(luContacto_, campo("pContacto")->Valor());
    const QDate fecha = campo("Fecha")->Es_Nulo() ? QDate() : campo("Fecha")->Fecha();
    edFecha_->setText(fecha.isValid() ? fecha.toString(kFormatoFecha) : QString());
    edIdentificacion_->setText(campo("sIdentificacion")->Texto());
    mNotasDatos_->setPlainText(campo("mNotas")->Texto());
    docRtf_ = campo("mDocRtf")->Es_Nulo() ? QByteArray() : campo("mDocRtf")->Texto().toUtf8();
    Mostrar_Documento();
    Mostrar_Imagen(campo("Imagen")->Bytes());
    cargando_ = false;
}

void TFormEditarMiembro::Guardar_Controles()
{
    const auto poner = [this](const char *nombre, const QVariant &v) { ds_->Campo_Por_Nombre(QLatin1String(nombre))->Poner(v); };
    poner("sNombre", edNombre_->text());
    poner("pTipo", Clave_Lista(luTipo_));
    // A contact the list does not hold is no contact.
    poner("pContacto", Clave_Lista(luContacto_));
    const auto fecha = Texto_A_Fecha(edFecha_->text(), kFormatoFecha);
    poner("Fecha", fecha ? QVariant(*fecha) : QVariant());
    poner("sIdentificacion", Texto_O_Nulo(edIdentificacion_->text()));
    poner("mNotas", Texto_O_Nulo(mNotasDatos_->toPlainText()));
    poner("mDocRtf", docRtf_.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(docRtf_)));
    poner("Imagen", imagen_.isEmpty() ? QVariant() : QVariant(imagen_));
}

void TFormEditarMiembro::Mostrar_Imagen(const QByteArray &jpeg)
{
    imagen_ = jpeg;
    Mostrar_Jpeg(lblImagen_, lblTamano_, jpeg);
    paginas_->setTabIcon(pgImagen, imagen_.isEmpty() ? QIcon() : QIcon::fromTheme(QStringLiteral("emblem-documents")));
    Habilitar_Por_Pagina();
}

void TFormEditarMiembro::Mostrar_Documento()
{
    Mostrar_Rtf(docRtfVista_, docRtf_);
    paginas_->setTabIcon(pgDocumento, docRtf_.isEmpty() ? QIcon() : QIcon::fromTheme(QStringLiteral("emblem-documents")));
}

void TFormEditarMiembro::Poner_Solo_Lectura(bool soloLectura)
{
    for (QLineEdit *e : {edNombre_, edFecha_, edIdentificacion_})
        e->setReadOnly(soloLectura);
    for (QPlainTextEdit *m : {mNotasDatos_, mNotas_})
        m->setReadOnly(soloLectura);
    for (QComboBox *c : {luTipo_, luContacto_})
        c->setEnabled(!soloLectura);
    const bool listas = bool(tFormMdi::Dataset_De_Funcion());
    for (const char *nombre : {"BtnBorrarTipo", "BtnBorrarContacto", "BtnFecha"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura);
    for (const char *nombre : {"BtnTipos", "BtnAgenda"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura && listas);
    btnEditarDoc_->setEnabled(bool(TFormEditarBdPpal::Editar_Documento()));
    for (QWidget *b : std::as_const(navegador_))
        b->setEnabled(modo_ == TReglasEditarMiembro::mVer);
}

void TFormEditarMiembro::Habilitar_Por_Pagina()
{
    const bool imagen = Editable() && paginas_->currentIndex() == pgImagen;
    btnBuscarImg_->setEnabled(imagen);
    btnEliminarImg_->setEnabled(imagen && !imagen_.isEmpty());
}

void TFormEditarMiembro::Al_Cambiar()
{
    if (cargando_ || !Mostrada())
        return;
    modificado_ = true;
    btnAceptar_->setEnabled(TReglasEditarMiembro::Puede_Aceptar(modo_, edNombre_->text()));
}

int TFormEditarMiembro::Abrir(int modo, bool copia)
{
    using R = TReglasEditarMiembro;
    modo_ = modo;
    origenCopia_ = -1;
    modificado_ = false;
    Dataset &modulo = *datos_.QryMiembros;
    const auto *idModulo = modulo.Activo() && !modulo.Vacio() ? modulo.Buscar_Campo(QStringLiteral("Id")) : nullptr;
    const qint64 idActual = idModulo ? idModulo->Entero() : -1;
    ds_ = modo == R::mVer ? &modulo : datos_.QryMiembrosVivo;
    int resultado = mrCancelar;
    // The module's after-scroll handler waits until the editor is done, then runs once.
    Dataset::Evento afterScroll = std::exchange(modulo.AfterScroll, nullptr);
    try {
        if (modo != R::mVer) {
            reglas_.Preparar_Gemelo(modo);
            ds_->Abrir();
            if ((modo == R::mEditar || modo == R::mBorrar) && !ds_->Localizar(QStringLiteral("Id"), idActual)) {
                ds_->Cerrar();
                Avisar(QString(), QStringLiteral("The record you are trying to access has been deleted"), 2);
                ds_ = nullptr;
            }
        }
        if (ds_ && ds_->Activo()) {
            if (modo == R::mAnadir && copia && ds_->Localizar(QStringLiteral("Id"), idActual)) {
                ds_->Poner_CopiarAlAnadir(true);
                origenCopia_ = idActual;
            }
            Llenar_Listas();
            paginas_->setCurrentIndex(pgDatos);
            btnAceptar_->setEnabled(false);
            setWindowTitle(R::Titulo(modo, origenCopia_ > 0));
            Poner_Solo_Lectura(!Editable());
            bool abrir = true;
            if (modo == R::mEditar)
                abrir = ds_->Editar();
            else if (modo == R::mAnadir)
                ds_->Insertar();
            if (modo == R::mBorrar && !Opciones_Programa().Registro().VerRegBorrar) {
                abrir = false;
                resultado = Borrar_Registro() ? mrAceptar : mrCancelar;
            } else {
                Cargar_Controles();
                btnAceptar_->setEnabled(modo == R::mBorrar);
            }
            Habilitar_Por_Pagina();
            if (abrir)
                resultado = Ejecutar_Modal();
        }
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
    }
    if (ds_) {
        ds_->Poner_CopiarAlAnadir(false);
        if (modo != R::mVer) {
            ds_->Cancelar();
            ds_->Cerrar();
        }
    }
    ds_ = nullptr;
    modulo.AfterScroll = std::move(afterScroll);
    if (modulo.AfterScroll && modulo.Activo())
        modulo.AfterScroll(modulo);
    return resultado;
}

void TFormEditarMiembro::showEvent(QShowEvent *event)
{
    tFormBase::showEvent(event);
    if (!Editable())
        btnCancelar_->setFocus();
    else if (paginas_->currentIndex() == pgDocumento)
        btnEditarDoc_->setFocus();
    else
        edNombre_->setFocus();
}

void TFormEditarMiembro::Aceptar()
{
    using R = TReglasEditarMiembro;
    if (modo_ == R::mVer) {
        Aceptar_Modal();
        return;
    }
    if (modo_ == R::mBorrar) {
        if (Borrar_Registro())
            Aceptar_Modal();
        return;
    }
    const auto fallo = [this](QWidget *control, const QString &texto) {
        Avisar(QStringLiteral("Warning"), texto, 2);
        paginas_->setCurrentIndex(pgDatos);
        control->setFocus();
    };
    if (edNombre_->text().isEmpty())
        return fallo(edNombre_, QStringLiteral("This field can not be empty"));
    // The date may stay empty, but a date typed must be one.
    if (!Fecha_Vacia(edFecha_->text()) && !Texto_A_Fecha(edFecha_->text(), kFormatoFecha))
        return fallo(edFecha_, QStringLiteral("The date is not valid"));
    try {
        // A group or contact typed that its list lacks is offered to the list first.
        Alta_Lista(this, luTipo_, TFuncion::Tipos, datos_.SesionBds(), Sql_Lista(TFuncion::Tipos));
        Alta_Lista(this, luContacto_, TFuncion::Agenda, datos_.SesionBds(), Sql_Lista(TFuncion::Agenda));
        Guardar_Controles();
        if (reglas_.Grabar(origenCopia_))
            Aceptar_Modal();
    } catch (const std::exception &e) {
        // The window stays open with the row pending.
        Reportar_Excepcion(e);
    }
}

bool TFormEditarMiembro::Confirmar_Borrado() const
{
    const QString nombre = ds_->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
    if (Opciones_Programa().Registro().ConfirmarBorrar) {
        QString pregunta = QStringLiteral("Do you want to DELETE this record?");
        if (!nombre.isEmpty())
            pregunta += QStringLiteral("\r\r\"%1\"").arg(nombre);
        if (!Preguntar(QStringLiteral("Delete record"), pregunta, true, 0, 3))
            return false;
    }
    const int entradas = reglas_.Entradas_Diario(ds_->Campo_Por_Nombre(QStringLiteral("Id"))->Entero());
    return entradas == 0
           || Preguntar(QStringLiteral("Warning"), TReglasEditarMiembro::Pregunta_Entradas(nombre, entradas), true, 0, 3);
}

bool TFormEditarMiembro::Borrar_Registro()
{
    try {
        if (!Confirmar_Borrado())
            return false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool borrado = reglas_.Borrar();
        QApplication::restoreOverrideCursor();
        return borrado;
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Reportar_Excepcion(e, QStringLiteral("The following error occurred deleting a member:"));
        return false;
    }
}

void TFormEditarMiembro::closeEvent(QCloseEvent *event)
{
    const bool pendiente = Editable() && Resultado_Modal() != mrAceptar && (modificado_ || btnAceptar_->isEnabled());
    if (isVisible() && pendiente
        && !Preguntar(QStringLiteral("Cancel modifications"),
                      QStringLiteral("Do you want to CANCEL the modifications made to this record?"), true, 0, 3)) {
        event->ignore();
        return;
    }
    tFormBase::closeEvent(event);
}

void TFormEditarMiembro::Navegar(int paso)
{
    if (modo_ != TReglasEditarMiembro::mVer || !ds_)
        return;
    switch (paso) {
    case 0: ds_->Primero(); break;
    case 1: ds_->Anterior(); break;
    case 2: ds_->Siguiente(); break;
    default: ds_->Ultimo();
    }
    Cargar_Controles();
}

void TFormEditarMiembro::keyReleaseEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp: Navegar(1); break;
    case Qt::Key_PageDown: Navegar(2); break;
    case Qt::Key_Home: if (ctrl) Navegar(0); break;
    case Qt::Key_End: if (ctrl) Navegar(3); break;
    default: tFormBase::keyReleaseEvent(event);
    }
}

void TFormEditarMiembro::Cargar_Imagen_Fichero(const QString &fichero)
{
    QString error;
    const int limite = TImagenRegistro::Limite(Opciones_Programa().Registro(), TImagenRegistro::TModulo::Miembros);
    const QByteArray jpeg = TImagenRegistro::Jpeg_De_Fichero(fichero, limite, TImagenRegistro::kCalidadJpeg, &error);
    if (jpeg.isEmpty()) {
        Registrar_Error(QStringLiteral("Error reading a picture\r") + error);
        Avisar(QStringLiteral("Error"), error, 0);
        return;
    }
    Mostrar_Imagen(jpeg);
    modificado_ = true;
    Al_Cambiar();
}

void TFormEditarMiembro::Editar_Doc()
{
    const auto &editar = TFormEditarBdPpal::Editar_Documento();
    if (!editar || !editar(modo_, docRtf_))
        return;
    Mostrar_Documento();
    modificado_ = true;
    Al_Cambiar();
}
