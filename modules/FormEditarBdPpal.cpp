#include "modules/FormEditarBdPpal.h"

#include "core/FicheroOpciones.h"
#include "core/ReporteErrores.h"
#include "data/ModuloDatos.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "formats/image/ImagenRegistro.h"
#include "formats/rtf/LectorRtf.h"
#include "formats/rtf/PropiedadesDocRtf.h"
#include "tools/BotonFecha.h"
#include "widgets/Avisos.h"
#include "widgets/SuspensionDataset.h"
#include "widgets/UtilEdits.h"
#include "widgets/ValidacionEntrada.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
const QString kCampoVacio = QStringLiteral("This field can not be empty");
enum { pgDatos, pgNotas, pgDocumento, pgImagen };

QPushButton *Boton(const char *nombre, const QString &texto, QWidget *padre, const QString &hint = {})
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

template <typename T>
T *Control(const char *nombre, QWidget *padre)
{
    auto *c = new T(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

// A list of (Id, name) rows of a look-up table.
void Llenar_Lista(QComboBox *combo, Sesion &sesion, const QString &sql)
{
    combo->clear();
    for (const auto &fila : sesion.Ejecutar(sql).filas)
        combo->addItem(fila.value(1).toString(), fila.value(0));
    combo->setCurrentIndex(-1);
}

void Poner_Lista(QComboBox *combo, const QVariant &clave)
{
    combo->setCurrentIndex(clave.isNull() ? -1 : combo->findData(clave.toLongLong()));
    if (combo->currentIndex() < 0 && combo->isEditable())
        combo->setEditText(QString());
}

// The key of the combo's row, null when its text names none.
QVariant Clave_Lista(const QComboBox *combo)
{
    const int i = combo->isEditable() ? combo->findText(combo->currentText(), Qt::MatchFixedString) : combo->currentIndex();
    return i < 0 ? QVariant() : combo->itemData(i);
}

QString Texto_Numero(const QVariant &v)
{
    return v.isNull() ? QString() : QLocale().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QVariant Numero(const QString &texto, bool entero)
{
    if (texto.trimmed().isEmpty())
        return {};
    return entero ? QVariant(QLocale().toLongLong(texto.trimmed())) : QVariant(QLocale().toDouble(texto.trimmed()));
}

}  // namespace

TFormEditarBdPpal::TFormEditarBdPpal(QWidget *owner, TFormModuloDatos &datos)
    : tFormBase(owner, Qt::Dialog), datos_(datos), reglas_(datos)
{
    setObjectName(QStringLiteral("FormEditarBdPpal"));
    Poner_Contexto_Ayuda(33020);
    Crear_Controles();
    Conectar_Cambios();
    resize(640, 560);
}

std::function<void()> &TFormEditarBdPpal::Abrir_Grupos()
{
    static std::function<void()> abrir;
    return abrir;
}

std::function<void()> &TFormEditarBdPpal::Abrir_Agenda()
{
    static std::function<void()> abrir;
    return abrir;
}

std::function<bool(int, QByteArray &)> &TFormEditarBdPpal::Editar_Documento()
{
    static std::function<bool(int, QByteArray &)> editar;
    return editar;
}

void TFormEditarBdPpal::Crear_Controles()
{
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    columna->addWidget(Crear_Navegador());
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
    connect(btnAceptar_, &QPushButton::clicked, this, &TFormEditarBdPpal::Aceptar);
    connect(btnCancelar_, &QPushButton::clicked, this, &TFormEditarBdPpal::Cancelar_Modal);
    connect(paginas_, &QTabWidget::currentChanged, this, &TFormEditarBdPpal::Habilitar_Por_Pagina);
}

QWidget *TFormEditarBdPpal::Crear_Navegador()
{
    auto *barra = Control<QWidget>("dxBarNavegador", nullptr);
    auto *fila = new QHBoxLayout(barra);
    fila->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char *nombre, *texto, *hint;
        int paso;
    } botones[] = {{"BtnPrimero", "|<", "Primer registro", 0},
                   {"BtnAnterior", "<", "Registro anterior", 1},
                   {"BtnSiguiente", ">", "Registro siguiente", 2},
                   {"BtnUltimo", ">|", "Ultimo registro", 3}};
    for (const auto &b : botones) {
        auto *boton = Control<QToolButton>(b.nombre, barra);
        boton->setText(QLatin1String(b.texto));
        boton->setToolTip(QLatin1String(b.hint));
        connect(boton, &QToolButton::clicked, this, [this, paso = b.paso] { Navegar(paso); });
        fila->addWidget(boton);
        navegador_ << boton;
    }
    fila->addStretch();
    return barra;
}

QWidget *TFormEditarBdPpal::Crear_Pagina_Datos()
{
    auto *pagina = Control<QWidget>("tsDatos", nullptr);
    auto *form = new QFormLayout(pagina);
    const auto conBotones = [pagina](QWidget *control, std::initializer_list<QWidget *> botones) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(control, 1);
        for (QWidget *b : botones)
            fila->addWidget(b);
        return fila;
    };
    luMiembro_ = Control<QComboBox>("luMiembro", pagina);
    form->addRow(QStringLiteral("&Miembro"), luMiembro_);
    edNombre_ = Control<QLineEdit>("edNombre", pagina);
    edNombre_->setMaxLength(150);
    form->addRow(QStringLiteral("&Descripción"), edNombre_);

    luGrupo_ = Control<QComboBox>("luGrupo", pagina);
    luGrupo_->setEditable(true);
    auto *btnGrupos = Boton("BtnGrupos", QStringLiteral("..."), pagina, QStringLiteral("Event groups"));
    auto *btnBorrarGrupo = Boton("BtnBorrarGrupo", QStringLiteral("X"), pagina, QStringLiteral("Clear the field"));
    form->addRow(QStringLiteral("&Evento"), conBotones(luGrupo_, {btnGrupos, btnBorrarGrupo}));
    luContacto_ = Control<QComboBox>("luContacto", pagina);
    luContacto_->setEditable(true);
    auto *btnAgenda = Boton("BtnAgenda", QStringLiteral("..."), pagina, QStringLiteral("Contacts"));
    auto *btnBorrarContacto = Boton("BtnBorrarContacto", QStringLiteral("X"), pagina, QStringLiteral("Clear the field"));
    form->addRow(QStringLiteral("Con&tacto"), conBotones(luContacto_, {btnAgenda, btnBorrarContacto}));
    connect(btnGrupos, &QPushButton::clicked, this, [this] {
        Abrir_Grupos()();
        Llenar_Listas();
    });
    connect(btnAgenda, &QPushButton::clicked, this, [this] {
        Abrir_Agenda()();
        Llenar_Listas();
    });
    connect(btnBorrarGrupo, &QPushButton::clicked, this, [this] { Limpiar_Lista(luGrupo_); });
    connect(btnBorrarContacto, &QPushButton::clicked, this, [this] { Limpiar_Lista(luContacto_); });

    mDoc_ = Control<QPlainTextEdit>("mDoc", pagina);
    mDoc_->setLineWrapMode(QPlainTextEdit::NoWrap);
    mDoc_->setMaximumHeight(48);
    mDoc_->installEventFilter(this);
    btnBuscarFichero_ = Boton("BtnBuscarFichero", QStringLiteral("..."), pagina, QStringLiteral("Buscar fichero en disco"));
    btnEjecutarVinculo_ =
        Boton("BtnEjecutarVinculo", QStringLiteral(">"), pagina, QStringLiteral("Run the program associated to the link"));
    form->addRow(QStringLiteral("&Vínculo"), conBotones(mDoc_, {btnBuscarFichero_, btnEjecutarVinculo_}));
    connect(btnBuscarFichero_, &QPushButton::clicked, this, &TFormEditarBdPpal::Buscar_Fichero);
    connect(btnEjecutarVinculo_, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromUserInput(mDoc_->toPlainText().trimmed())); });

    edEntero_ = Control<QLineEdit>("edEntero", pagina);
    Preparar_Edit_Numerico(edEntero_, 0, true);
    edReal_ = Control<QLineEdit>("edReal", pagina);
    Preparar_Edit_Numerico(edReal_, 6, true);
    edMoneda_ = Control<QLineEdit>("edMoneda", pagina);
    Preparar_Edit_Numerico(edMoneda_, 2, true);
    form->addRow(QStringLiteral("Ente&ro"), edEntero_);
    form->addRow(QStringLiteral("Rea&l"), edReal_);
    form->addRow(QStringLiteral("M&oneda"), edMoneda_);
    mNotasDatos_ = Control<QPlainTextEdit>("mNotasDatos", pagina);
    form->addRow(QStringLiteral("&Notas"), mNotasDatos_);

    edFecha_ = Control<QLineEdit>("edFecha", pagina);
    edFecha_->setInputMask(kMascaraFecha);
    auto *btnFecha = Control<tBotonFecha>("BtnFecha", pagina);
    btnFecha->setfVacia(true);
    btnFecha->setTitulo(QStringLiteral("Fecha del historial"));
    btnFecha->setEditComp(edFecha_);
    edHora_ = Control<QLineEdit>("edHora", pagina);
    edHora_->setInputMask(QStringLiteral("99:99:99;_"));
    form->addRow(QStringLiteral("&Fecha"), conBotones(edFecha_, {btnFecha}));
    form->addRow(QStringLiteral("&Hora"), edHora_);
    return pagina;
}

QWidget *TFormEditarBdPpal::Crear_Pagina_Notas()
{
    auto *pagina = Control<QWidget>("tsNotas", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    mNotas_ = Control<QPlainTextEdit>("mNotas", pagina);
    columna->addWidget(mNotas_);
    return pagina;
}

QWidget *TFormEditarBdPpal::Crear_Pagina_Documento()
{
    auto *pagina = Control<QWidget>("tsDocRTF", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    btnEditarDoc_ = Boton("BtnEditarDoc", QStringLiteral("&Editar documento"), pagina);
    connect(btnEditarDoc_, &QPushButton::clicked, this, &TFormEditarBdPpal::Editar_Doc);
    columna->addWidget(btnEditarDoc_, 0, Qt::AlignLeft);
    docRtf_View_ = Control<QTextEdit>("mDocRtf", pagina);
    docRtf_View_->setReadOnly(true);
    columna->addWidget(docRtf_View_, 1);
    return pagina;
}

QWidget *TFormEditarBdPpal::Crear_Pagina_Imagen()
{
    auto *pagina = Control<QWidget>("tsImagen", nullptr);
    auto *columna = new QVBoxLayout(pagina);
    auto *barra = new QHBoxLayout;
    btnBuscarImg_ = Boton("BtnBuscarImg", QStringLiteral("&Buscar"), pagina, QStringLiteral("Select an image"));
    btnPegarImg_ = Boton("BtnPegarImg", QStringLiteral("&Pegar"), pagina, QStringLiteral("Pegar la imagen del portapapeles"));
    btnEliminarImg_ = Boton("BtnEliminarImg", QStringLiteral("&Eliminar"), pagina, QStringLiteral("Eliminar el gráfico"));
    lblTamano_ = Control<QLabel>("LblTamano", pagina);
    barra->addWidget(btnBuscarImg_);
    barra->addWidget(btnPegarImg_);
    barra->addWidget(btnEliminarImg_);
    barra->addWidget(lblTamano_, 1);
    columna->addLayout(barra);
    auto *scroll = Control<QScrollArea>("ScrollImagen", pagina);
    lblImagen_ = Control<QLabel>("Imagen", scroll);
    scroll->setWidget(lblImagen_);
    scroll->setWidgetResizable(true);
    lblImagen_->setAlignment(Qt::AlignCenter);
    lblImagen_->setAcceptDrops(true);
    lblImagen_->installEventFilter(this);
    columna->addWidget(scroll, 1);
    connect(btnBuscarImg_, &QPushButton::clicked, this, &TFormEditarBdPpal::Buscar_Imagen);
    connect(btnPegarImg_, &QPushButton::clicked, this, [this] {
        if (const QMimeData *datos = QApplication::clipboard()->mimeData())
            Cargar_Imagen_Mime(*datos);
    });
    connect(btnEliminarImg_, &QPushButton::clicked, this, &TFormEditarBdPpal::Eliminar_Imagen);
    return pagina;
}

void TFormEditarBdPpal::Conectar_Cambios()
{
    for (QLineEdit *e : {edNombre_, edEntero_, edReal_, edMoneda_, edFecha_, edHora_})
        connect(e, &QLineEdit::textChanged, this, &TFormEditarBdPpal::Al_Cambiar);
    for (QPlainTextEdit *m : {mDoc_, mNotasDatos_, mNotas_})
        connect(m, &QPlainTextEdit::textChanged, this, &TFormEditarBdPpal::Al_Cambiar);
    for (QComboBox *c : {luMiembro_, luGrupo_, luContacto_}) {
        connect(c, &QComboBox::currentIndexChanged, this, &TFormEditarBdPpal::Al_Cambiar);
        connect(c, &QComboBox::editTextChanged, this, &TFormEditarBdPpal::Al_Cambiar);
    }
    // Both notes memos show the same field.
    connect(mNotasDatos_, &QPlainTextEdit::textChanged, this, [this] {
        if (mNotas_->toPlainText() != mNotasDatos_->toPlainText())
            mNotas_->setPlainText(mNotasDatos_->toPlainText());
    });
    connect(mNotas_, &QPlainTextEdit::textChanged, this, [this] {
        if (mNotas_->toPlainText() != mNotasDatos_->toPlainText())
            mNotasDatos_->setPlainText(mNotas_->toPlainText());
    });
}

void TFormEditarBdPpal::Llenar_Listas()
{
    const bool cargando = std::exchange(cargando_, true);
    const QVariant miembro = Clave_Lista(luMiembro_), grupo = Clave_Lista(luGrupo_), contacto = Clave_Lista(luContacto_);
    Sesion &s = datos_.SesionBds();
    Llenar_Lista(luMiembro_, s, QStringLiteral("select Id, sNombre from BdMiembros order by sNombre"));
    Llenar_Lista(luGrupo_, s, QStringLiteral("select Id, sNombre from BdGrupos where pFuncion = 14 order by sNombre"));
    Llenar_Lista(luContacto_, s, QStringLiteral("select Id, sNombre from BdAgenda where pFuncion = 15 order by sNombre"));
    Poner_Lista(luMiembro_, miembro);
    Poner_Lista(luGrupo_, grupo);
    Poner_Lista(luContacto_, contacto);
    cargando_ = cargando;
}

void TFormEditarBdPpal::Cargar_Controles()
{
    cargando_ = true;
    const auto campo = [this](const char *nombre) { return ds_->Campo_Por_Nombre(QLatin1String(nombre)); };
    Poner_Lista(luMiembro_, campo("pMiembro")->Valor());
    Poner_Lista(luGrupo_, campo("pGrupo")->Valor());
    Poner_Lista(luContacto_, campo("pContacto")->Valor());
    edNombre_->setText(campo("sNombre")->Texto());
    mDoc_->setPlainText(campo("mVinculo")->Texto());
    edEntero_->setText(Texto_Numero(campo("Entero")->Valor()));
    edReal_->setText(Texto_Numero(campo("Real")->Valor()));
    edMoneda_->setText(Texto_Numero(campo("Moneda")->Valor()));
    mNotasDatos_->setPlainText(campo("mNotas")->Texto());
    const QDateTime fecha = campo("Fecha")->FechaHora();
    edFecha_->setText(fecha.isValid() ? fecha.date().toString(kFormatoFecha) : QString());
    edHora_->setText(fecha.isValid() ? TReglasEditarBdPpal::Texto_Hora(fecha.time()) : QString());
    docRtf_ = campo("mDocRtf")->Texto().toUtf8();
    if (campo("mDocRtf")->Es_Nulo())
        docRtf_.clear();
    Mostrar_Documento();
    Mostrar_Imagen(campo("Imagen")->Bytes());
    Marcar_Pestanas();
    cargando_ = false;
}

void TFormEditarBdPpal::Guardar_Controles()
{
    const auto poner = [this](const char *nombre, const QVariant &v) { ds_->Campo_Por_Nombre(QLatin1String(nombre))->Poner(v); };
    poner("pMiembro", Clave_Lista(luMiembro_));
    poner("sNombre", edNombre_->text());
    poner("pGrupo", Clave_Lista(luGrupo_));
    // A contact the list does not hold is no contact.
    poner("pContacto", Clave_Lista(luContacto_));
    poner("mVinculo", mDoc_->toPlainText().isEmpty() ? QVariant() : QVariant(mDoc_->toPlainText()));
    poner("Entero", Numero(edEntero_->text(), true));
    poner("Real", Numero(edReal_->text(), false));
    poner("Moneda", Numero(edMoneda_->text(), false));
    poner("mNotas", mNotasDatos_->toPlainText().isEmpty() ? QVariant() : QVariant(mNotasDatos_->toPlainText()));
    poner("mDocRtf", docRtf_.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(docRtf_)));
    poner("Imagen", imagen_.isEmpty() ? QVariant() : QVariant(imagen_));
    const auto fecha = Texto_A_Fecha(edFecha_->text(), kFormatoFecha);
    const auto hora = TReglasEditarBdPpal::Leer_Hora(edHora_->text());
    poner("Fecha", TReglasEditarBdPpal::Unir_Fecha_Hora(*fecha, *hora));
}

void TFormEditarBdPpal::Mostrar_Imagen(const QByteArray &jpeg)
{
    imagen_ = jpeg;
    QImage img;
    if (!jpeg.isEmpty() && !img.loadFromData(jpeg))
        Registrar_Error(QStringLiteral("Error reading a picture"));
    lblImagen_->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    lblTamano_->setText(QStringLiteral("  Image size: %1 bytes").arg(jpeg.size()));
    btnEliminarImg_->setEnabled(Editable() && paginas_->currentIndex() == pgImagen && !imagen_.isEmpty());
}

void TFormEditarBdPpal::Mostrar_Documento()
{
    docRtf_View_->clear();
    if (docRtf_.isEmpty())
        return;
    TPropiedadesDocRtf props;
    if (Es_Rtf(docRtf_))
        Leer_Rtf(docRtf_, *docRtf_View_->document(), props);
    else
        docRtf_View_->setPlainText(QString::fromUtf8(docRtf_));
}

void TFormEditarBdPpal::Marcar_Pestanas()
{
    const QIcon marca = QIcon::fromTheme(QStringLiteral("emblem-documents"));
    paginas_->setTabIcon(pgNotas, mNotasDatos_->toPlainText().isEmpty() ? QIcon() : marca);
    paginas_->setTabIcon(pgDocumento, docRtf_.isEmpty() ? QIcon() : marca);
    paginas_->setTabIcon(pgImagen, imagen_.isEmpty() ? QIcon() : marca);
}

void TFormEditarBdPpal::Poner_Solo_Lectura(bool soloLectura)
{
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setReadOnly(soloLectura);
    for (QPlainTextEdit *m : {mDoc_, mNotasDatos_, mNotas_})
        m->setReadOnly(soloLectura);
    for (QComboBox *c : {luMiembro_, luGrupo_, luContacto_})
        c->setEnabled(!soloLectura);
    for (const char *nombre : {"BtnBorrarGrupo", "BtnBorrarContacto", "BtnFecha"})
        findChild<QWidget *>(QLatin1String(nombre))->setEnabled(!soloLectura);
    findChild<QWidget *>(QStringLiteral("BtnGrupos"))->setEnabled(!soloLectura && Abrir_Grupos());
    findChild<QWidget *>(QStringLiteral("BtnAgenda"))->setEnabled(!soloLectura && Abrir_Agenda());
    btnEditarDoc_->setEnabled(bool(Editar_Documento()));
    for (QWidget *b : navegador_)
        b->setEnabled(modo_ == TReglasEditarBdPpal::mVer);
}

void TFormEditarBdPpal::Habilitar_Por_Pagina()
{
    const int pagina = paginas_->currentIndex();
    btnBuscarFichero_->setEnabled(Editable() && pagina == pgDatos);
    btnEjecutarVinculo_->setEnabled(!mDoc_->toPlainText().trimmed().isEmpty());
    btnBuscarImg_->setEnabled(Editable() && pagina == pgImagen);
    btnPegarImg_->setEnabled(Editable() && pagina == pgImagen);
    btnEliminarImg_->setEnabled(Editable() && pagina == pgImagen && !imagen_.isEmpty());
}

void TFormEditarBdPpal::Al_Cambiar()
{
    btnEjecutarVinculo_->setEnabled(!mDoc_->toPlainText().trimmed().isEmpty());
    if (cargando_ || !Mostrada())
        return;
    modificado_ = true;
    btnAceptar_->setEnabled(TReglasEditarBdPpal::Puede_Aceptar(modo_, Clave_Lista(luMiembro_).isValid(), edNombre_->text()));
}

void TFormEditarBdPpal::Limpiar_Lista(QComboBox *combo)
{
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    combo->setFocus();
}

int TFormEditarBdPpal::Abrir(int modo, bool copia, qint64 miembro)
{
    using R = TReglasEditarBdPpal;
    modo_ = modo;
    origenCopia_ = -1;
    modificado_ = false;
    Dataset &modulo = *datos_.QryPpal;
    const auto *idModulo = modulo.Activo() && !modulo.Vacio() ? modulo.Buscar_Campo(QStringLiteral("Id")) : nullptr;
    const qint64 idActual = idModulo ? idModulo->Entero() : -1;
    ds_ = modo == R::mVer ? &modulo : datos_.QryPpalVivo;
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
            switch (modo) {
            case R::mEditar:
                abrir = ds_->Editar();
                Cargar_Controles();
                break;
            case R::mAnadir:
                ds_->Insertar();
                Cargar_Controles();
                cargando_ = true;
                edFecha_->setText(QDate::currentDate().toString(kFormatoFecha));
                edHora_->setText(R::Texto_Hora(QTime::currentTime()));
                if (origenCopia_ < 0) {
                    if (miembro >= 0)
                        Poner_Lista(luMiembro_, miembro);
                    else if (luMiembro_->count() == 1)
                        luMiembro_->setCurrentIndex(0);
                }
                cargando_ = false;
                break;
            case R::mBorrar:
                if (!Opciones_Programa().Registro().VerRegBorrar) {
                    abrir = false;
                    resultado = Borrar_Registro() ? mrAceptar : mrCancelar;
                } else {
                    Cargar_Controles();
                    btnAceptar_->setEnabled(true);
                }
                break;
            default:
                Cargar_Controles();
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

void TFormEditarBdPpal::showEvent(QShowEvent *event)
{
    tFormBase::showEvent(event);
    if (!Editable())
        btnCancelar_->setFocus();
    else if (Clave_Lista(luMiembro_).isValid())
        edNombre_->setFocus();
    else
        luMiembro_->setFocus();
}

bool TFormEditarBdPpal::Validar_Numeros()
{
    const std::pair<QLineEdit *, bool> numeros[] = {{edEntero_, true}, {edReal_, false}, {edMoneda_, false}};
    for (const auto &[edit, entero] : numeros) {
        if (!(entero ? Validar_Entero(edit->text()) : Validar_Real(edit->text()))) {
            paginas_->setCurrentIndex(pgDatos);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

void TFormEditarBdPpal::Aceptar()
{
    using R = TReglasEditarBdPpal;
    if (modo_ == R::mVer) {
        Aceptar_Modal();
        return;
    }
    if (modo_ == R::mBorrar) {
        if (Borrar_Registro())
            Aceptar_Modal();
        return;
    }
    const R::TFallo fallo =
        R::Validar(edNombre_->text(), Texto_A_Fecha(edFecha_->text(), kFormatoFecha).has_value(), edHora_->text());
    if (fallo != R::TFallo::Ninguno) {
        Avisar(QStringLiteral("Warning"), kCampoVacio, 2);
        paginas_->setCurrentIndex(pgDatos);
        (fallo == R::TFallo::Descripcion ? edNombre_ : fallo == R::TFallo::Fecha ? edFecha_ : edHora_)->setFocus();
        return;
    }
    if (!Validar_Numeros())
        return;
    try {
        Guardar_Controles();
        if (reglas_.Grabar(origenCopia_))
            Aceptar_Modal();
    } catch (const std::exception &e) {
        // The window stays open with the row pending.
        Reportar_Excepcion(e);
    }
}

bool TFormEditarBdPpal::Confirmar_Borrado() const
{
    if (!Opciones_Programa().Registro().ConfirmarBorrar)
        return true;
    const QString nombre = ds_->Campo_Por_Nombre(QStringLiteral("sNombre"))->Texto();
    QString pregunta = QStringLiteral("Do you want to DELETE this record?");
    if (!nombre.isEmpty())
        pregunta += QStringLiteral("\r\r\"%1\"").arg(nombre);
    return Preguntar(QStringLiteral("Delete record"), pregunta, true, 0, 3);
}

bool TFormEditarBdPpal::Borrar_Registro()
{
    if (!Confirmar_Borrado())
        return false;
    try {
        return reglas_.Borrar();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e);
        return false;
    }
}

void TFormEditarBdPpal::closeEvent(QCloseEvent *event)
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

void TFormEditarBdPpal::Navegar(int paso)
{
    if (modo_ != TReglasEditarBdPpal::mVer || !ds_)
        return;
    switch (paso) {
    case 0: ds_->Primero(); break;
    case 1: ds_->Anterior(); break;
    case 2: ds_->Siguiente(); break;
    default: ds_->Ultimo();
    }
    Cargar_Controles();
}

// The link stays one line: Enter accepts, Esc cancels, Ctrl+Enter does nothing.
bool TFormEditarBdPpal::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == lblImagen_ && (evento->type() == QEvent::DragEnter || evento->type() == QEvent::Drop)) {
        auto *soltar = static_cast<QDropEvent *>(evento);
        if (!Editable())
            return true;
        soltar->acceptProposedAction();
        if (evento->type() == QEvent::Drop)
            Cargar_Imagen_Mime(*soltar->mimeData());
        return true;
    }
    if (objeto == mDoc_ && evento->type() == QEvent::KeyPress) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            if (!(tecla->modifiers() & Qt::ControlModifier) && btnAceptar_->isEnabled())
                btnAceptar_->click();
            return true;
        }
        if (tecla->key() == Qt::Key_Escape) {
            btnCancelar_->click();
            return true;
        }
    }
    return tFormBase::eventFilter(objeto, evento);
}

void TFormEditarBdPpal::keyReleaseEvent(QKeyEvent *event)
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

void TFormEditarBdPpal::Buscar_Fichero()
{
    const QString actual = mDoc_->toPlainText().trimmed();
    auto &carpeta = Opciones_Programa().Registro().CarpetaVinculos;
    const QString inicio = QFileInfo::exists(actual) ? actual : carpeta.Texto();
    const QString fichero = QFileDialog::getOpenFileName(this, QStringLiteral("Select a file"), inicio);
    if (fichero.isEmpty())
        return;
    mDoc_->setPlainText(QDir::toNativeSeparators(fichero));
    carpeta = QFileInfo(fichero).absolutePath();
}

void TFormEditarBdPpal::Buscar_Imagen()
{
    const QString fichero = QFileDialog::getOpenFileName(this, QStringLiteral("Select an image"), QString(),
                                                         QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff);;*"));
    if (!fichero.isEmpty())
        Cargar_Imagen_Fichero(fichero);
}

void TFormEditarBdPpal::Cargar_Imagen_Fichero(const QString &fichero)
{
    QString error;
    const int limite = TImagenRegistro::Limite(Opciones_Programa().Registro(), TImagenRegistro::TModulo::Diario);
    const QByteArray jpeg = TImagenRegistro::Jpeg_De_Fichero(fichero, limite, TImagenRegistro::kCalidadJpeg, &error);
    Poner_Imagen_Nueva(jpeg, error);
    if (jpeg.isEmpty() || !Opciones_Programa().Registro().GuardarPathImgDiario)
        return;
    const QString vinculo = mDoc_->toPlainText();
    if (vinculo.isEmpty()
        || (vinculo != fichero
            && Preguntar(QString(),
                         QStringLiteral("The field \"%1\" is not empty.\r\rDo you want to assign the image file name to that field?")
                             .arg(QStringLiteral("Vínculo")),
                         false, 0, 3)))
        mDoc_->setPlainText(fichero);
}

void TFormEditarBdPpal::Cargar_Imagen_Mime(const QMimeData &datos)
{
    QString error;
    const QImage imagen = TImagenRegistro::Leer_Mime(datos, &error);
    const int limite = TImagenRegistro::Limite(Opciones_Programa().Registro(), TImagenRegistro::TModulo::Diario);
    Poner_Imagen_Nueva(imagen.isNull() ? QByteArray() : TImagenRegistro::Jpeg(imagen, limite, TImagenRegistro::kCalidadJpeg, &error),
                       error);
}

// A refused picture leaves the one shown.
void TFormEditarBdPpal::Poner_Imagen_Nueva(const QByteArray &jpeg, const QString &error)
{
    if (jpeg.isEmpty()) {
        Registrar_Error(QStringLiteral("Error reading a picture\r") + error);
        Avisar(QStringLiteral("Error"), error, 0);
        return;
    }
    Mostrar_Imagen(jpeg);
    modificado_ = true;
    Marcar_Pestanas();
    Al_Cambiar();
}

void TFormEditarBdPpal::Eliminar_Imagen()
{
    if (!Preguntar(QString(), QStringLiteral("Do you want to delete the image from current record?"), true, 0, 3))
        return;
    Mostrar_Imagen({});
    modificado_ = true;
    Marcar_Pestanas();
    Al_Cambiar();
}

void TFormEditarBdPpal::Editar_Doc()
{
    if (!Editar_Documento() || !Editar_Documento()(modo_, docRtf_))
        return;
    Mostrar_Documento();
    Marcar_Pestanas();
    modificado_ = true;
    Al_Cambiar();
}
