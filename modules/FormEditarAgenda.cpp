/*
 * Builds the contact editor on the look-up list editor base: every row goes through Agregar_Fila,
 * so the base loads it from its field on open and writes it back before posting. The phone, e-mail
 * and web rows pair their edit with a tool button kept in botones_; phone buttons hand the
 * contact's name and number to the dialer, the others open the text as a link. The country combo
 * is filled once from BdPaises during construction, holding each row's Id as item data, and a key
 * filter lets Backspace or Delete clear it. The base calls Poner_Modo_Controles when opening and
 * Aceptar_Absorbido when accepting.
 */
#include "modules/FormEditarAgenda.h"

#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "tools/TapiDialer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QUrl>

#include <tuple>

TFormEditarAgenda::TFormEditarAgenda(QWidget *owner, Dataset *dataset)
    : TFormEditarAuxiliar(owner, dataset, TFuncion::Agenda), dialer_(new TTapiDialer(this))
{
    setObjectName(QStringLiteral("FormEditarAgenda"));
    // Found by the object name the base gives its bold list label; the name must stay in step with
    // the base, since findChild returns null when nothing matches.
    findChild<QLabel *>(QStringLiteral("LblFuncion"))->hide();
    QWidget *central = centralWidget();
    // Binding the base's name edit to sNombre makes it load and write like the other rows, while
    // the base keeps using it to enable "&Aceptar".
    Agregar_Fila(QStringLiteral("No&mbre"), EdNombre(), QStringLiteral("sNombre"));
    Agregar_Fila(QString::fromUtf8("Cód&igo"), Nuevo_Edit("edCodigoCliente", QStringLiteral("sCodigoCliente")),
                 QStringLiteral("sCodigoCliente"));
    Agregar_Fila(QStringLiteral("&NIF/CIF"), Nuevo_Edit("edId", QStringLiteral("sId")), QStringLiteral("sId"));
    Agregar_Fila(QStringLiteral("Con&tacto"), Nuevo_Edit("edContacto", QStringLiteral("sContacto")),
                 QStringLiteral("sContacto"));
    // Each entry gives the edit's object name, its field, the label with its & short cut, the
    // button's object name and its tool tip.
    const struct {
        const char *edit, *campo, *etiqueta, *boton, *pista;
    } telefonos[] = {
        {"edTelefono", "sTelefono", "Telé&fono", "BtnTelefono", "Make a phone call to the phone number"},
        {"edMovil", "sMovil", "Móvi&l", "BtnMovil", "Make a phone call to the mobile phone number"},
        {"edFax", "sFax", "Fa&x", "BtnFax", "Make a phone call to the fax number"},
    };
    for (const auto &t : telefonos) {
        QLineEdit *ed = Fila_Boton(t.edit, QLatin1String(t.campo), QString::fromUtf8(t.etiqueta), t.boton,
                                   QLatin1String(t.pista));
        // botones_.last() is the button Fila_Boton has just appended. The lambda reads the name
        // and the number at click time, so it dials whatever the edits hold then.
        connect(botones_.last(), &QToolButton::clicked, this,
                [this, ed] { TTapiDialer::CallContact(*dialer_, EdNombre()->text(), ed->text()); });
    }
    for (const auto &[edit, campo, etiqueta, boton, pista] :
         {std::tuple{"edEmail", "sEmail", "&Email", "BtnEmail", "Send an eMail to the electronic mail address"},
          std::tuple{"edWeb", "sWeb", "&Web", "BtnWeb", "Visit the web page"}}) {
        QLineEdit *ed = Fila_Boton(edit, QLatin1String(campo), QLatin1String(etiqueta), boton, QLatin1String(pista));
        // Only the edit pointer is captured; the link handler is static and reads the text at
        // click time.
        connect(botones_.last(), &QToolButton::clicked, this, [ed] { Abrir_Vinculo_Contacto(ed->text()); });
    }
    auto *direccion = new QPlainTextEdit(central);
    direccion->setObjectName(QStringLiteral("mDireccion"));
    // No wrapping, so address lines stay as typed, inside a fixed 60 pixel box.
    direccion->setLineWrapMode(QPlainTextEdit::NoWrap);
    direccion->setFixedHeight(60);
    Agregar_Fila(QString::fromUtf8("&Dirección"), direccion, QStringLiteral("mDireccion"));
    Agregar_Fila(QStringLiteral("C. Po&stal"), Nuevo_Edit("edCodigo", QStringLiteral("sCodigo")),
                 QStringLiteral("sCodigo"));
    Agregar_Fila(QString::fromUtf8("Po&blación"), Nuevo_Edit("edPoblacion", QStringLiteral("sPoblacion")),
                 QStringLiteral("sPoblacion"));
    Agregar_Fila(QStringLiteral("Pro&vincia"), Nuevo_Edit("edProvincia", QStringLiteral("sProvincia")),
                 QStringLiteral("sProvincia"));
    // Bound to pPais; its item data are country Ids, which the base's Leer_Control matches with
    // findData and Escribir_Control stores.
    luPais_ = new QComboBox(central);
    luPais_->setObjectName(QStringLiteral("luPais"));
    luPais_->setMaxVisibleItems(10);
    // Lets eventFilter clear the country with Backspace or Delete.
    luPais_->installEventFilter(this);
    Cargar_Paises();
    Agregar_Fila(QStringLiteral("&País"), luPais_, QStringLiteral("pPais"));
    auto *notas = new QPlainTextEdit(central);
    notas->setObjectName(QStringLiteral("mNotas"));
    Agregar_Fila(QStringLiteral("N&otas"), notas, QStringLiteral("mNotas"));
    resize(460, 620);
}

// The edit and a "..." button share one row widget, but the edit is passed as the bound control,
// so the label's short cut focuses the edit and the field binding reads and writes the edit, not
// the container.
QLineEdit *TFormEditarAgenda::Fila_Boton(const char *edit, const QString &campo, const QString &etiqueta,
                                         const char *boton, const QString &pista)
{
    QLineEdit *ed = Nuevo_Edit(edit, campo);
    auto *fila = new QWidget(centralWidget());
    auto *caja = new QHBoxLayout(fila);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(ed);
    auto *b = new QToolButton(fila);
    b->setObjectName(QLatin1String(boton));
    b->setText(QStringLiteral("..."));
    b->setToolTip(pista);
    caja->addWidget(b);
    // Buttons are appended in row order: phone, mobile, fax, e-mail, web; Poner_Modo_Controles
    // switches them all together.
    botones_.append(b);
    Agregar_Fila(etiqueta, fila, campo, ed);
    return ed;
}

void TFormEditarAgenda::Cargar_Paises()
{
    // The query runs on the session of the list's dataset, through the edition the base built.
    Sesion *sesion = Edicion().Dataset_Lista().Sesion_Dataset();
    const ResultadoSql paises = sesion->Ejecutar(QStringLiteral("select Id, sNombre from BdPaises order by sNombre"));
    // Column 1 (name) is the shown text and column 0 (Id) the item data; rows arrive sorted by
    // name, and an empty result leaves the combo empty.
    for (const QVariantList &fila : paises.filas)
        luPais_->addItem(fila.value(1).toString(), fila.value(0).toLongLong());
    // Starts with no country; index -1 is what the base writes as a null field.
    luPais_->setCurrentIndex(-1);
}

// A bare address (an at sign, no colon) gets the mailto: scheme; text that already has a scheme,
// or has no at sign, is left to QUrl::fromUserInput, which also turns a local path into a file
// link.
void TFormEditarAgenda::Abrir_Vinculo_Contacto(const QString &texto)
{
    const QString vinculo = texto.trimmed();
    if (vinculo.isEmpty())
        return;
    QDesktopServices::openUrl(vinculo.contains(u'@') && !vinculo.contains(u':')
                                  ? QUrl(QStringLiteral("mailto:") + vinculo)
                                  : QUrl::fromUserInput(vinculo));
}

// The base passes false only in delete mode, so the call and link buttons still work while a
// record is only viewed.
void TFormEditarAgenda::Poner_Modo_Controles(bool activos)
{
    for (QToolButton *b : std::as_const(botones_))
        b->setEnabled(activos);
}

// While the country popup is open, the Enter that fired accepting picks the highlighted row and
// closes the popup; returning true stops the base's Aceptar.
bool TFormEditarAgenda::Aceptar_Absorbido()
{
    if (!luPais_->view()->isVisible())
        return false;
    luPais_->setCurrentIndex(luPais_->view()->currentIndex().row());
    luPais_->hidePopup();
    return true;
}

bool TFormEditarAgenda::eventFilter(QObject *objeto, QEvent *evento)
{
    // The base disables the combo in read-only modes, so there the keys fall through and cannot
    // clear it.
    if (objeto == luPais_ && evento->type() == QEvent::KeyPress && luPais_->isEnabled()) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Backspace || tecla == Qt::Key_Delete) {
            // Index -1 is written as a null country; returning true keeps the combo from handling
            // the key itself.
            luPais_->setCurrentIndex(-1);
            return true;
        }
    }
    return TFormEditarAuxiliar::eventFilter(objeto, evento);
}
