/*
 * Runs the dialog that connects to the data server: user name, password, host, IP, port and
 * connection type, with the server group shown or hidden by the configure button. The fields start
 * from a TRegistroConexion, and the connect button is enabled only while Puede_Conectar accepts
 * them. Connecting calls the abrir callback with the session data, then the optional comprobar
 * check, and on a failed check the cerrar callback. Only a successful attempt stores the read
 * fields and accepts the dialog, and only then does Conectar copy them back to the caller's
 * record. On first show the dialog either warns with the first-connection credentials or, when
 * asked, connects at once.
 */
#include "settings/FormConexionServidor.h"

#include "core/Excepciones.h"
#include "core/Ip.h"
#include "core/ReporteErrores.h"
#include "engine/CodigosError.h"
#include "grids/BotonesDialogo.h"
#include "widgets/CursorEspera.h"
#include "widgets/Avisos.h"
#include "widgets/Idioma.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool En_Blanco(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

// An IP edit holding only dots and blanks is empty.
bool Ip_En_Blanco(const QString &ip)
{
    // Dots are removed before the blank test, e.g. " . . . " is blank.
    QString resto = ip;
    resto.remove(QLatin1Char('.'));
    return En_Blanco(resto);
}

// The maximum length limits what can be typed into the edit.
QLineEdit *Edit(QWidget *padre, const char *nombre, int longitud)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    e->setMaxLength(longitud);
    Marcar_Dato(e);
    return e;
}

} // namespace

// The engine's explanation for the administration-port error, built once.
const QString TFormConexionServidor::TextoPuertoAdministracion =
    tExcepcion::Explicacion_Motor(CodigosError::PuertoAdministracion);

TFormConexionServidor::TFormConexionServidor(const TRegistroConexion &registro, const TParametros &parametros,
                                             TAbrir abrir, TComprobar comprobar, std::function<void()> cerrar,
                                             QWidget *owner)
    : tFormBase(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), registro_(registro), parametros_(parametros),
      abrir_(std::move(abrir)), comprobar_(std::move(comprobar)), cerrar_(std::move(cerrar))
{
    setObjectName(QStringLiteral("FormConexionServidor"));
    Dialogo_Centrado(true);
    setWindowTitle(QStringLiteral("Conexión con el servidor de datos"));
    Marcar_Dato(this);
    auto *central = new QWidget(this);
    auto *columna = new QVBoxLayout(central);
    auto *explicacion = new QLabel(QStringLiteral("Introduzca la información necesaria para establecer una conexión "
                                                  "con el servidor donde se encuentran las bases de datos a las que "
                                                  "desea acceder."),
                                   central);
    explicacion->setObjectName(QStringLiteral("LblExplicacion"));
    explicacion->setWordWrap(true);
    Marcar_Dato(explicacion);
    columna->addWidget(explicacion);

    auto *gbUsuario = new QGroupBox(QStringLiteral(" Información de conexión del usuario "), central);
    gbUsuario->setObjectName(QStringLiteral("gbUsuario"));
    Marcar_Dato(gbUsuario);
    auto *formUsuario = new QFormLayout(gbUsuario);
    edUsuario = Edit(gbUsuario, "edUsuario", 15);
    edPassword = Edit(gbUsuario, "edPassword", 15);
    edPassword->setEchoMode(QLineEdit::Password);
    formUsuario->addRow(QStringLiteral("&Nombre de usuario"), edUsuario);
    formUsuario->addRow(QStringLiteral("&Palabra de acceso"), edPassword);
    columna->addWidget(gbUsuario);

    gbServidor = new QGroupBox(QStringLiteral(" Información de conexión del servidor "), central);
    gbServidor->setObjectName(QStringLiteral("gbServidor"));
    Marcar_Dato(gbServidor);
    auto *formServidor = new QFormLayout(gbServidor);
    edHost = Edit(gbServidor, "edHost", 255);
    edIP = Edit(gbServidor, "edIP", 15);
    // Up to four dot-separated groups of zero to three digits, each of which may be empty, so
    // partial addresses such as "192.168." pass while typing.
    edIP->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}(\\.[0-9]{0,3}){0,3}")), edIP));
    edPuerto = Edit(gbServidor, "edPuerto", 5);
    // Ports 0 to 65535, at most five characters.
    edPuerto->setValidator(new QIntValidator(0, 65535, edPuerto));
    formServidor->addRow(QStringLiteral("Nombre del &ordenador"), edHost);
    formServidor->addRow(QStringLiteral("&Dirección IP"), edIP);
    formServidor->addRow(QStringLiteral("P&uerto"), edPuerto);
    auto *gbTipo = new QGroupBox(QStringLiteral(" Tipo de conexión "), gbServidor);
    gbTipo->setObjectName(QStringLiteral("rgTipoConexion"));
    Marcar_Dato(gbTipo);
    auto *filaTipo = new QHBoxLayout(gbTipo);
    rbLocal = new QRadioButton(QStringLiteral("Red local"), gbTipo);
    rbLocal->setObjectName(QStringLiteral("rbLocal"));
    rbInternet = new QRadioButton(QStringLiteral("Internet"), gbTipo);
    rbInternet->setObjectName(QStringLiteral("rbInternet"));
    filaTipo->addWidget(rbLocal);
    filaTipo->addWidget(rbInternet);
    formServidor->addRow(gbTipo);
    columna->addWidget(gbServidor);

    auto *botones = new QHBoxLayout;
    BtnConfig = new QPushButton(QStringLiteral("Con&figurar"), central);
    BtnConfig->setObjectName(QStringLiteral("BtnConfig"));
    BtnConfig->setToolTip(QStringLiteral("Configuración de la conexión"));
    Marcar_Dato(BtnConfig);
    botones->addWidget(BtnConfig);
    const TBotonesDialogo b = Crear_Botones_Dialogo(central, botones);
    BtnAceptar = b.aceptar;
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setText(QStringLiteral("C&onectar"));
    BtnCancelar = b.cancelar;
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    columna->addLayout(botones);
    setCentralWidget(central);

    edUsuario->setText(registro_.usuario);
    // The stored password is shown only when the parameters ask for it, or on a first connection
    // that has one; otherwise the field starts empty.
    const bool verPassword =
        parametros_.verPassword || (parametros_.primeraConexion && !registro_.password.isEmpty());
    if (verPassword)
        edPassword->setText(registro_.password);
    edHost->setText(registro_.host);
    edIP->setText(SimplificarIp(registro_.ip));
    if (registro_.puerto > 0)
        edPuerto->setText(QString::number(registro_.puerto));
    (registro_.compresion != 0 ? rbInternet : rbLocal)->setChecked(true);
    // The server group opens on a first connection, or when the record has neither host nor IP.
    Mostrar_Grupo_Servidor(Grupo_Servidor_Visible(registro_, parametros_.primeraConexion));
    // With a password filled in, focus goes to the user name; with only a user name, to the
    // password; otherwise to the user name.
    if (!edPassword->text().isEmpty())
        edUsuario->setFocus();
    else if (!edUsuario->text().isEmpty())
        edPassword->setFocus();
    else
        edUsuario->setFocus();

    // Any edit re-evaluates the connect button; the call at the end of the constructor sets its
    // first state.
    for (QLineEdit *e : {edUsuario, edPassword, edHost, edIP, edPuerto})
        connect(e, &QLineEdit::textChanged, this, &TFormConexionServidor::Actualizar_Boton);
    // isVisibleTo(this) gives the group's own state even before the dialog is shown.
    connect(BtnConfig, &QPushButton::clicked, this, [this] { Mostrar_Grupo_Servidor(!gbServidor->isVisibleTo(this)); });
    connect(BtnAceptar, &QPushButton::clicked, this, [this] {
        if (Intentar_Conexion())
            Aceptar_Modal();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &tFormBase::Cancelar_Modal);
    Actualizar_Boton();
}

bool TFormConexionServidor::Conectar(TRegistroConexion &registro, const TParametros &parametros, TAbrir abrir,
                                     TComprobar comprobar, std::function<void()> cerrar)
{
    TFormConexionServidor ventana(registro, parametros, std::move(abrir), std::move(comprobar), std::move(cerrar));
    // The caller's record is changed only when the dialog is accepted.
    if (ventana.Ejecutar_Modal() != mrAceptar)
        return false;
    registro = ventana.Registro();
    return true;
}

bool TFormConexionServidor::Puede_Conectar(const QString &usuario, const QString &password, const QString &host,
                                           const QString &ip, const QString &puerto)
{
    // User, password and port must not be blank, and at least one of host and IP must be given;
    // e.g. a blank host with the IP "..." fails.
    return !En_Blanco(usuario) && !En_Blanco(password) && (!En_Blanco(host) || !Ip_En_Blanco(ip))
           && !En_Blanco(puerto);
}

bool TFormConexionServidor::Grupo_Servidor_Visible(const TRegistroConexion &registro, bool primeraConexion)
{
    // Also shown when the stored record names no server at all.
    return primeraConexion || (En_Blanco(registro.host) && Ip_En_Blanco(registro.ip));
}

TDatosSesionRemota TFormConexionServidor::Datos_Sesion(const TRegistroConexion &registro)
{
    // Host and IP are trimmed; user name and password are passed as entered.
    return {registro.usuario, registro.password, registro.host.trimmed(), SimplificarIp(registro.ip.trimmed()),
            registro.puerto, registro.compresion};
}

QString TFormConexionServidor::Texto_Primera_Conexion(const QString &usuario, const QString &password)
{
    // \r separates the lines of the message.
    return QStringLiteral("In this First Connection to the Server the following credentials will be used:\r\r"
                          "Username:    %1\r\rPassword:    %2\r\rFind more default users in the file Readme.rtf"
                          "\r\r\rIn future connections use the credentials provided by the Server Administrator.")
               .arg(usuario, password)
           + QStringLiteral("\r\rIMPORTANT: enter the Name or IP Address of the computer where the Program Server "
                            "has been installed.");
}

void TFormConexionServidor::Mostrar_Grupo_Servidor(bool mostrar)
{
    gbServidor->setVisible(mostrar);
    // The dialog is resized to fit, growing or shrinking with the group.
    adjustSize();
}

void TFormConexionServidor::Al_Mostrar()
{
    // Only the first show acts; later shows do nothing.
    if (mostrada_)
        return;
    mostrada_ = true;
    // The first-connection warning takes precedence; automatic connection happens only when the
    // fields already enable the connect button.
    if (parametros_.primeraConexion) {
        // singleShot(0) defers the warning until the show has finished, so it appears over the
        // visible dialog.
        QTimer::singleShot(0, this, [this] {
            Avisar(QStringLiteral("Warning"), Texto_Primera_Conexion(registro_.usuario, registro_.password), 2);
        });
    } else if (parametros_.autoConectar && BtnAceptar->isEnabled()) {
        QTimer::singleShot(0, this, [this] {
            if (Intentar_Conexion())
                Aceptar_Modal();
        });
    }
}

TRegistroConexion TFormConexionServidor::Leido() const
{
    TRegistroConexion r;
    r.usuario = edUsuario->text();
    // The password is cut to 15 characters, the edit's maximum length.
    r.password = edPassword->text().left(15);
    r.host = edHost->text().trimmed();
    // An IP that is all dots and blanks is stored as empty; any other is trimmed and normalised.
    r.ip = Ip_En_Blanco(edIP->text()) ? QString() : NormalizarIp(edIP->text().trimmed());
    bool ok = false;
    // A blank or unparsable port is stored as 0.
    r.puerto = edPuerto->text().trimmed().toInt(&ok);
    if (!ok)
        r.puerto = 0;
    // Internet stores 6 and local network 0; the constructor reads any non-zero value as Internet.
    r.compresion = rbInternet->isChecked() ? 6 : 0;
    return r;
}

void TFormConexionServidor::Actualizar_Boton()
{
    BtnAceptar->setEnabled(
        Puede_Conectar(edUsuario->text(), edPassword->text(), edHost->text(), edIP->text(), edPuerto->text()));
}

bool TFormConexionServidor::Intentar_Conexion()
{
    const TRegistroConexion leido = Leido();
    bool abierta = false;
    {
        // The wait cursor lasts for the attempt, and the dialog is disabled meanwhile so it cannot
        // be used again during the attempt.
        TCursorEspera espera;
        setEnabled(false);
        try {
            // Without a comprobar callback, opening without an exception counts as success.
            abrir_(Datos_Sesion(leido));
            const QString error = comprobar_ ? comprobar_() : QString();
            abierta = error.isEmpty();
            if (!abierta) {
                Avisar(QString(), error, 2);
                // A session that failed its check is closed through cerrar when one was given.
                if (cerrar_)
                    cerrar_();
            }
        } catch (const EMotorBd &e) {
            // A session dropped while it opens reads as one that could not be opened.
            if (e.Codigo() == CodigosError::PuertoAdministracion)
                Avisar(QString(), TextoPuertoAdministracion, 2);
            else if (e.Codigo() == CodigosError::ConexionPerdida)
                Reportar_Excepcion(EMotorBd(CodigosError::ConexionFallida, e.Mensaje()));
            else
                Reportar_Excepcion(e);
        } catch (const std::exception &e) {
            Reportar_Excepcion(e);
        }
    }
    // Re-enabled after the attempt, successful or not.
    setEnabled(true);
    if (!abierta) {
        edUsuario->setFocus();
        return false;
    }
    // registro_ changes only on success, so a failed attempt leaves the last good record in place.
    registro_ = leido;
    return true;
}
