/*
 * Owns one engine session and every dataset of the main modules, the auxiliary module, lookups,
 * attachments and the network users and configuration tables; all are children of the module, so
 * they can be found, closed and deleted together. The data comes from a local folder (opened by
 * the constructor unless multi-user) or from a server through Abrir_Servidor. The shared handlers
 * stamp audit fields, hand edit and delete errors to errores_, and replicate posts made through
 * the live twin queries into their grid datasets while setting refresh flags. Change stamps in
 * BdRedConfig let each client poll for other users' changes per module, and BdRedUsuarios supplies
 * rights and allowed IPs.
 */
#include "data/ModuloDatos.h"

#include "data/EstructuraBd.h"
#include "data/Funcion.h"
#include "data/Gemelos.h"
#include "data/InterfazDatos.h"
#include "data/ModDatosAux.h"
#include "core/ConstantesPrograma.h"
#include "core/Excepciones.h"
#include "core/Fechas.h"
#include "core/Ip.h"
#include "core/PasswordPrograma.h"
#include "engine/Campo.h"
#include "engine/CodigosError.h"
#include "engine/DialectoSql.h"
#include "engine/FicherosTabla.h"
#include "engine/Sesion.h"

#include <QTime>

namespace {

const QString TextoUsuarioDesconocido = QStringLiteral("The user \"%1\" cannot be found in the server.");
const QString TextoErrorUsuarios =
    QStringLiteral("A connection to the server users database cannot be accomplished.");
const QString TextoPasswordInvalido = QStringLiteral("The password is not valid");

QString Texto_Excepcion(const std::exception &e) { return QString::fromUtf8(e.what()); }

// An empty solo list means every schema field; {"Id", "sNombre"} adds just those two, in schema
// order.
void Agregar_Campos_Tabla(Dataset &ds, const QString &tabla, const QStringList &solo = {})
{
    for (const auto &c : Tabla_Bd(tabla)->campos)
        if (solo.isEmpty() || solo.contains(c.nombre))
            ds.Agregar_Campo(c.nombre, c.tipo, c.tamano);
}

// Adds a string field showing the sNombre of the row in tabla whose Id equals the clave field.
Campo *Lookup(Dataset &ds, const char *nombre, const char *clave, const char *tabla, int tamano)
{
    auto *c = ds.Agregar_Campo(QString::fromLatin1(nombre), TipoCampo::Cadena, tamano);
    c->Poner_Lookup(QString::fromLatin1(clave), QString::fromLatin1(tabla), QStringLiteral("Id"),
                    QStringLiteral("sNombre"));
    return c;
}

// Calculated fields are filled by the dataset's OnCalcFields handler, set afterwards by
// Campos_Ppal or Campos_Miembros.
Campo *Calculado(Dataset &ds, const char *nombre, int tamano)
{
    auto *c = ds.Agregar_Campo(QString::fromLatin1(nombre), TipoCampo::Cadena, tamano);
    c->Poner_Calculado();
    return c;
}

// Time elapsed from the record's Fecha to today, in words.
void Poner_Transcurrido(Dataset &d, const char *campo)
{
    // A record with a null Fecha gets an empty text rather than a duration.
    const auto *fecha = d.Campo_Por_Nombre(QStringLiteral("Fecha"));
    d.Campo_Por_Nombre(QString::fromLatin1(campo))
        ->Poner(fecha->Es_Nulo() ? QString() : TextoTranscurrido(fecha->Fecha(), QDate::currentDate()));
}

// Shared by QryPpal and QryFotos, which read the same table with the same fields.
void Campos_Ppal(Dataset &ds)
{
    Agregar_Campos_Tabla(ds, QStringLiteral("BdPpal"));
    Lookup(ds, "sMiembro", "pMiembro", "BdMiembros", 100);
    Lookup(ds, "sGrupo", "pGrupo", "BdGrupos", 100)->Poner_Etiqueta(QStringLiteral("Evento"));
    Lookup(ds, "sContacto", "pContacto", "BdAgenda", 100);
    Calculado(ds, "sVinculo", 512);
    Calculado(ds, "sTranscurrido", 35);
    // sVinculo is a 512-character string copy of the mVinculo memo's text, recomputed with
    // sTranscurrido for each record.
    ds.OnCalcFields = [](Dataset &d) {
        d.Campo_Por_Nombre(QStringLiteral("sVinculo"))->Poner(d.Campo_Por_Nombre(QStringLiteral("mVinculo"))->Texto());
        Poner_Transcurrido(d, "sTranscurrido");
    };
}

void Campos_Miembros(Dataset &ds)
{
    Agregar_Campos_Tabla(ds, QStringLiteral("BdMiembros"));
    Calculado(ds, "sEdad", 35)->Poner_Etiqueta(QStringLiteral("Transcurrido"));
    Lookup(ds, "sTipo", "pTipo", "BdGrupos", 100)->Poner_Etiqueta(QStringLiteral("Grupo"));
    Lookup(ds, "sContacto", "pContacto", "BdAgenda", 100);
    ds.OnCalcFields = [](Dataset &d) { Poner_Transcurrido(d, "sEdad"); };
}

bool Es(const Dataset *ds, const char *nombre)
{
    // Datasets are identified by object name; a null pointer never matches.
    return ds && ds->objectName() == QLatin1String(nombre);
}

// Whole seconds, as every stamp is written.
QDateTime Sin_Milisegundos(QDateTime momento)
{
    const auto t = momento.time();
    // E.g. 10:15:30.742 becomes 10:15:30; the date and time spec are kept.
    momento.setTime(QTime(t.hour(), t.minute(), t.second()));
    return momento;
}

} // namespace

TFormModuloDatos::TFormModuloDatos(const QString &carpetaDatos, bool multiusuario, QObject *parent)
    : QObject(parent), carpetaDatos_(carpetaDatos), multiusuario_(multiusuario),
      sesion_(std::make_unique<Sesion>())
{
    setObjectName(QStringLiteral("FormModuloDatos"));
    // Used in the access password's dialog caption in Pedir_Password.
    nombreProducto = Nombre_Producto();
    Password_Tabla = [](const QString &texto) { return Password_Tablas(texto); };
    // Created before the datasets because Crear_Datasets sets handlers on the aux base tables,
    // which Preparar_Tablas_Trabajo then copies to the working tables.
    aux_ = new TFormModDatosAux(sesion_.get(), this);
    Crear_Datasets();
    aux_->Preparar_Tablas_Trabajo();
    // In multi-user mode nothing opens here; the session opens later through Abrir_Servidor.
    if (!multiusuario_)
        Abrir_Bases_Datos();
    // Runs after every dataset exists, so each twin finds its original among the direct children.
    Emparejar_Gemelos();
    // Last, so the English captions see the labels already set by the field definitions.
    Etiquetas_Ingles();
}

TFormModuloDatos::~TFormModuloDatos()
{
    // The datasets use the session: they go first.
    qDeleteAll(children());
    try {
        // By now no dataset remains to use the session; a failure to close is dropped.
        sesion_->Cerrar();
    } catch (const std::exception &) {
        // Closing at the end of the run: nothing left to tell.
    }
}

Sesion &TFormModuloDatos::SesionBds() { return *sesion_; }

TFormModDatosAux &TFormModuloDatos::Aux() { return *aux_; }

Dataset *TFormModuloDatos::Nuevo_Dataset(const char *nombre)
{
    // The module is the parent, which is how findChildren reaches it and how the destructor
    // deletes it.
    auto *ds = new Dataset(sesion_.get(), this);
    ds->setObjectName(QString::fromLatin1(nombre));
    return ds;
}

void TFormModuloDatos::Conectar_Handlers(Dataset &ds)
{
    // The handlers capture this, so they are only valid while the module lives.
    ds.BeforePost = [this](Dataset &d) { BeforePost_Comun(d); };
    ds.OnEditError = [this](Dataset &d, const EMotorBd &e) { return Rutina_EditError(d, e); };
    ds.OnDeleteError = [this](Dataset &d, const EMotorBd &e) { return Rutina_DeleteError(d, e); };
}

void TFormModuloDatos::Crear_Datasets()
{
    const auto seleccion = [](const char *tabla) { return QStringLiteral("select * from %1").arg(QLatin1String(tabla)); };
    QryPpal = Nuevo_Dataset("QryPpal");
    QryFotos = Nuevo_Dataset("QryFotos");
    QryMiembros = Nuevo_Dataset("QryMiembros");
    QryPpalVivo = Nuevo_Dataset("QryPpalVivo");
    QryMiembrosVivo = Nuevo_Dataset("QryMiembrosVivo");
    // The diary and photos queries read the same table with the same calculated and lookup fields.
    for (auto *q : {QryPpal, QryFotos}) {
        q->Poner_Sql(seleccion("BdPpal"));
        Campos_Ppal(*q);
    }
    QryMiembros->Poner_Sql(seleccion("BdMiembros"));
    Campos_Miembros(*QryMiembros);
    // The three main queries are live and share the stamping and error handlers; any post or
    // delete through them flags the other windows for refresh.
    for (auto *q : {QryPpal, QryFotos, QryMiembros}) {
        q->Poner_Vivo(true);
        Conectar_Handlers(*q);
        // The chained assignment gives AfterPost and AfterDelete copies of the same lambda.
        q->AfterPost = q->AfterDelete = [this](Dataset &d) { Marcar_Refrescos(d); };
    }
    // The live twins get no SQL or fields here; Emparejar_Gemelos copies them from the dataset
    // Gemelos::Nombre_Original names as their original, and their handlers replicate changes into
    // it.
    for (auto *q : {QryPpalVivo, QryMiembrosVivo}) {
        q->AfterPost = [this](Dataset &d) { QryVivo_AfterPost(d); };
        q->BeforeDelete = [this](Dataset &d) { QryVivo_BeforeDelete(d); };
        q->AfterDelete = [this](Dataset &d) { QryVivo_AfterDelete(d); };
    }

    // Lookup list of members ordered by IndNombre; its captions come from QryMiembros, so that
    // query's fields must exist first.
    TblLuMiembros = Nuevo_Dataset("TblLuMiembros");
    TblLuMiembros->Poner_Tabla(QStringLiteral("BdMiembros"), QStringLiteral("IndNombre"));
    Agregar_Campos_Tabla(*TblLuMiembros, QStringLiteral("BdMiembros"), {"Id", "sNombre", "Fecha", "pTipo"});
    Lookup(*TblLuMiembros, "sTipo", "pTipo", "BdGrupos", 100);
    for (const auto *nombre : {"sNombre", "sTipo", "Fecha"})
        TblLuMiembros->Campo_Por_Nombre(QString::fromLatin1(nombre))
            ->Poner_Etiqueta(QryMiembros->Campo_Por_Nombre(QString::fromLatin1(nombre))->EtiquetaPropia());

    TblPaises = Nuevo_Dataset("TblPaises");
    TblPaises->Poner_Tabla(QStringLiteral("BdPaises"));
    Agregar_Campos_Tabla(*TblPaises, QStringLiteral("BdPaises"));
    TblBlobs = Nuevo_Dataset("TblBlobs");
    TblBlobs->Poner_Tabla(QStringLiteral("BdBlobs"));
    Agregar_Campos_Tabla(*TblBlobs, QStringLiteral("BdBlobs"));
    for (auto *t : {TblPaises, TblBlobs})
        Conectar_Handlers(*t);

    TblRedUsuarios = Nuevo_Dataset("TblRedUsuarios");
    TblRedUsuarios->Poner_Tabla(QStringLiteral("BdRedUsuarios"));
    Agregar_Campos_Tabla(*TblRedUsuarios, QStringLiteral("BdRedUsuarios"),
                         {"IdRegistro", "sUsuario", "sPassword", "sNombreCompleto", "fIpConexion",
                          "sIpConexion", "mNotas", "fAdmin", "fBdsAux", "fCrear", "fModificar",
                          "fEliminar", "fImprimir"});
    TblRedConfig = Nuevo_Dataset("TblRedConfig");
    TblRedConfig->Poner_Tabla(QStringLiteral("BdRedConfig"));
    Agregar_Campos_Tabla(*TblRedConfig, QStringLiteral("BdRedConfig"));
    // The network tables route their errors like the rest but get no BeforePost, so their rows
    // carry no audit stamps.
    for (auto *t : {TblRedUsuarios, TblRedConfig}) {
        t->OnEditError = [this](Dataset &d, const EMotorBd &e) { return Rutina_EditError(d, e); };
        t->OnDeleteError = [this](Dataset &d, const EMotorBd &e) { return Rutina_DeleteError(d, e); };
    }

    QryAux = Nuevo_Dataset("QryAux");

    // Set on the aux base tables here so that Preparar_Tablas_Trabajo can copy them to the working
    // tables.
    for (auto *t : {aux_->TblAgendaBase, aux_->TblGruposBase})
        Conectar_Handlers(*t);
}

void TFormModuloDatos::Emparejar_Gemelos()
{
    // Only direct children, so the aux module's datasets, which are the aux object's children, are
    // never paired.
    for (auto *ds : findChildren<Dataset *>(QString(), Qt::FindDirectChildrenOnly))
        if (auto *original = Gemelo_Original(ds))
            Gemelos::Copiar_Definicion(*original, *ds);
}

Dataset *TFormModuloDatos::Gemelo_Original(const Dataset *gemelo) const
{
    if (!gemelo)
        return nullptr;
    const auto nombre = Gemelos::Nombre_Original(gemelo->objectName());
    // Null when the name has no original or no direct child carries that name.
    return nombre.isEmpty() ? nullptr : findChild<Dataset *>(nombre, Qt::FindDirectChildrenOnly);
}

QString TFormModuloDatos::Usuario_Actual() const
{
    // The stamp fields hold 15 characters; a longer login name is cut
    // rather than refusing every post.
    return (multiusuario_ ? usuarioRed : Interfaz_Datos().Nombre_Usuario().trimmed()).left(15);
}

// ---- Opening and closing ----

void TFormModuloDatos::Dar_Passwords()
{
    // The interface's passwords go first, then the table password derived from the typed access
    // password when one is held.
    for (const auto &p : Interfaz_Datos().Passwords_Tablas())
        sesion_->Agregar_Password(p);
    if (!passwordTecleado_.isEmpty() && Password_Tabla)
        sesion_->Agregar_Password(Password_Tabla(passwordTecleado_));
}

void TFormModuloDatos::Abrir_Bases_Datos()
{
    // Reopening closes the current session first, so datasets open on it stop working until
    // reopened.
    if (sesion_->Abierta())
        sesion_->Cerrar();
    // Passwords are given before the open so enciphered tables open without prompting.
    Dar_Passwords();
    // The tables hold personal data: the folder is the user's alone.
    FicherosTabla::Proteger_Carpeta(carpetaDatos_);
    sesion_->Abrir_Local(carpetaDatos_);
}

bool TFormModuloDatos::Pedir_Password(Sesion &sesion, const QString &tabla)
{
    // Only the personal tables carry the access password: any other table
    // that does not open is damaged, and asking would mislead the user.
    if (!Tabla_Personal(tabla))
        return false;
    // Attempt rule: the first call always proceeds; a second only while an access password is
    // held; any later call refuses, warning when a password was held. E.g. the first call uses the
    // remembered password, the second warns, clears it and asks the user, the third warns and
    // returns false.
    const bool permitido = intentosPassword_ == 0 || (intentosPassword_ == 1 && !passwordTecleado_.isEmpty());
    if (!permitido) {
        if (!passwordTecleado_.isEmpty())
            Avisar_Datos(TextoPasswordInvalido, TInterfazDatos::Aviso);
        return false;
    }
    ++intentosPassword_;
    if (!passwordTecleado_.isEmpty()) {
        Avisar_Datos(TextoPasswordInvalido, TInterfazDatos::Aviso);
        passwordTecleado_.clear();
    } else if (!passwordRecordado.isEmpty()) {
        passwordTecleado_ = passwordRecordado;
    }
    // Asks only when neither a held nor a remembered password remains; a cancelled or unanswered
    // prompt leaves it empty and no password is added.
    if (passwordTecleado_.isEmpty() && Pedir_Texto_Password)
        passwordTecleado_ = Pedir_Texto_Password(QStringLiteral("Access to \"%1\" data").arg(nombreProducto));
    if (!passwordTecleado_.isEmpty() && Password_Tabla)
        sesion.Agregar_Password(Password_Tabla(passwordTecleado_));
    return true;
}

bool TFormModuloDatos::Probar_Acceso_Datos()
{
    // Installed before opening so that a personal table that does not open triggers
    // Pedir_Password.
    sesion_->Poner_OnPassword([this](Sesion &s, const QString &t) { return Pedir_Password(s, t); });
    errorAcceso_.clear();
    try {
        if (!sesion_->Abierta())
            Abrir_Bases_Datos();
        // An unparented throwaway dataset opening BdPpal, a personal table, proves the access
        // password without touching the module's datasets.
        Dataset prueba(sesion_.get());
        prueba.Poner_Tabla(QStringLiteral("BdPpal"));
        prueba.Abrir();
        prueba.Cerrar();
        return true;
    } catch (const std::exception &e) {
        errorAcceso_ = Texto_Excepcion(e);
        // Cleared so the next attempt asks again instead of reusing a password that failed.
        passwordTecleado_.clear();
        return false;
    }
}

void TFormModuloDatos::Abrir_Tabla(Dataset &ds)
{
    // Safe to call on an open dataset, so the opening routines can be repeated.
    if (!ds.Activo())
        ds.Abrir();
}

bool TFormModuloDatos::Abrir_Bases_Datos_Permanentes(bool reabrirModulo)
{
    try {
        Dar_Passwords();
        // The network tables exist only on a server connection.
        if (Conectado()) {
            Abrir_Tabla(*TblRedConfig);
            Abrir_Tabla(*TblRedUsuarios);
        }
        Abrir_Tabla(*TblBlobs);
        // The active module's dataset is reopened only when asked and when the window layer
        // supplies it.
        if (reabrirModulo && Dataset_Modulo_Activo)
            if (auto *ds = Dataset_Modulo_Activo())
                Abrir_Tabla(*ds);
        return true;
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("Abrir_Bases_Datos_Permanentes\r%1").arg(Texto_Excepcion(e)));
        // Everything is closed before asking, so a repair runs on closed tables.
        Cerrar_Bases_Datos_Permanentes();
        bool abiertas = false;
        if (Reparar_Bases_Datos) {
            if (Preguntar_Datos(QStringLiteral("The following error has occurred opening the databases: \r\r%1\r\r"
                                            "Do you want to repair the databases now?")
                                 .arg(Texto_Excepcion(e)),
                             TInterfazDatos::Aviso)) {
                Reparar_Bases_Datos();
                // After a repair the whole opening is retried recursively; each new failure asks
                // again until the user declines or the opening succeeds.
                abiertas = Abrir_Bases_Datos_Permanentes(true);
            }
        } else {
            Avisar_Datos(QStringLiteral("The following error has occurred opening the databases: \r\r%1\r\r"
                                     "To repair the databases is necessary to connect to the server as Administrator.")
                          .arg(Texto_Excepcion(e)),
                      TInterfazDatos::Aviso);
        }
        // With no repair, a declined repair or a failed retry, the program is ended when a
        // terminating callback is installed.
        if (!abiertas && Terminar_Aplicacion)
            Terminar_Aplicacion();
        return abiertas;
    }
}

void TFormModuloDatos::Cerrar_Bases_Datos_Permanentes()
{
    try {
        // Recursive search, so the aux datasets close too; the first failure stops the loop and is
        // logged.
        for (auto *ds : findChildren<Dataset *>())
            ds->Cerrar();
        Interfaz_Datos().Procesar_Mensajes();
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("Cerrar_Bases_Datos_Permanentes\r%1").arg(Texto_Excepcion(e)));
    }
}

bool TFormModuloDatos::Bases_Datos_Abiertas() const
{
    // Open means an open session with at least one active dataset.
    if (!sesion_->Abierta())
        return false;
    for (const auto *ds : findChildren<Dataset *>())
        if (ds->Activo())
            return true;
    return false;
}

bool TFormModuloDatos::Conectado() const { return sesion_->Abierta() && sesion_->Es_Servidor(); }

namespace {

// A value of a libpq connection string: quoted, so no text typed in the
// connection window can add a setting of its own.
QString Valor_Conexion(const QString &valor)
{
    // Backslashes are doubled before quotes are escaped, so the quote escapes are not doubled
    // again: ab'c\d becomes 'ab\'c\\d'.
    QString v = valor;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

void TFormModuloDatos::DbBdsBeforeConnect()
{
    Dar_Passwords();
}

bool TFormModuloDatos::SesionBdsRemoteLogin() const
{
    // Returns false, so Abrir_Servidor requires both a user name and a password.
    return false;
}

void TFormModuloDatos::Abrir_Servidor(const QString &host, int puerto, const QString &usuario, const QString &password,
                                      const QString &baseDatos)
{
    if ((usuario.isEmpty() || password.isEmpty()) && !SesionBdsRemoteLogin())
        throw EMotorBd(CodigosError::CredencialesInvalidas, QStringLiteral("The user name and the password are needed"));
    // The datasets are closed before the session they run on.
    Cerrar_Bases_Datos_Permanentes();
    if (sesion_->Abierta())
        sesion_->Cerrar();
    // The table passwords are given to the session before the connection opens.
    DbBdsBeforeConnect();
    // Network users are server roles named by the user name in lower case.
    QString conninfo = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5 sslmode=%6 connect_timeout=300")
                           .arg(Valor_Conexion(host))
                           .arg(puerto)
                           .arg(Valor_Conexion(baseDatos), Valor_Conexion(usuario.toLower()), Valor_Conexion(password),
                                Valor_Conexion(modoSsl));
    if (!certificadoServidor.isEmpty())
        conninfo += QStringLiteral(" sslrootcert=") + Valor_Conexion(certificadoServidor);
    sesion_->Abrir_Servidor(conninfo);
    // Stored only after a successful open; a failed connection throws and leaves the previous user
    // name.
    usuarioRed = usuario;
}

// ---- Module registry ----

Dataset *TFormModuloDatos::Dataset_Funcion(int funcion) const
{
    switch (funcion) {
    // The live twins are not returned; functions with no dataset give nullptr.
    case int(TFuncion::Miembros): return QryMiembros;
    case int(TFuncion::Diario): return QryPpal;
    case int(TFuncion::Fotos): return QryFotos;
    case int(TFuncion::Tipos): return aux_->TblTipos;
    case int(TFuncion::Paises): return TblPaises;
    case int(TFuncion::Grupos): return aux_->TblGrupos;
    case int(TFuncion::Agenda): return aux_->TblAgenda;
    default: return nullptr;
    }
}

int TFormModuloDatos::Funcion_Dataset(const Dataset *dataset) const
{
    if (!dataset)
        return 0;
    // The live twins report the function of their original, so their changes count for that
    // module.
    if (dataset == QryMiembrosVivo)
        return int(TFuncion::Miembros);
    if (dataset == QryPpalVivo)
        return int(TFuncion::Diario);
    // Reverse of Dataset_Funcion by trying every function from 1 to MaxFuncion; 0 when nothing
    // matches.
    for (int f = 1; f <= MaxFuncion; ++f)
        if (Dataset_Funcion(f) == dataset)
            return f;
    return 0;
}

// ---- Shared handlers ----

void TFormModuloDatos::BeforePost_Comun(Dataset &ds)
{
    try {
        const auto ahora = Sin_Milisegundos(Ahora());
        // Insertion decides the creation stamps; modification stamps are set on every post.
        const bool insertando = ds.Estado() == EstadoDataset::Insercion;
        if (auto *c = ds.Buscar_Campo(QStringLiteral("FechaCreacion")); c && insertando)
            c->Poner(ahora);
        if (auto *c = ds.Buscar_Campo(QStringLiteral("FechaModif"))) {
            c->Poner(ahora);
            // A live query's post remembers its key and stamp so QryVivo_AfterPost can find the
            // posted record even if the twin has moved. A new row whose Id is still null or below
            // 1 records -1.
            if (ds.Es_Consulta() && ds.Vivo()) {
                const auto *id = ds.Buscar_Campo(QStringLiteral("Id"));
                const qint64 clave = id && !id->Es_Nulo() ? id->Entero() : 0;
                clavePendiente_ = clave < 1 ? -1 : clave;
                fechaPendiente_ = ahora;
            }
        }
        const auto usuario = Usuario_Actual();
        // With no user name the user stamps are left as they are.
        if (!usuario.isEmpty()) {
            if (auto *c = ds.Buscar_Campo(QStringLiteral("sCreadoPor")); c && insertando)
                c->Poner(usuario);
            if (auto *c = ds.Buscar_Campo(QStringLiteral("sModificadoPor")))
                c->Poner(usuario);
        }
        // A record added as a copy never keeps the source's fPrueba.
        if (auto *c = ds.Buscar_Campo(QStringLiteral("fPrueba")); c && ds.Anadiendo_Copia())
            c->Poner(false);
    } catch (const std::exception &e) {
        // Errors are logged and swallowed, so the post goes on without the stamps.
        Interfaz_Datos().Registrar_Error(QStringLiteral("Error en BeforePost_Comun\r%1").arg(Texto_Excepcion(e)));
    }
}

AccionError TFormModuloDatos::Rutina_EditError(Dataset &dataset, const EMotorBd &error)
{
    return errores_.Rutina_EditError(dataset, error);
}

AccionError TFormModuloDatos::Rutina_DeleteError(Dataset &dataset, const EMotorBd &error)
{
    return errores_.Rutina_DeleteError(dataset, error);
}

void TFormModuloDatos::Marcar_Refrescos(const Dataset &ds)
{
    // A post or delete in the diary or members flags the photos; one in the photos or members
    // flags the diary. E.g. a QryPpal post sets only fRefrescarFotos.
    if (Es(&ds, "QryPpal") || Es(&ds, "QryPpalVivo") || Es(&ds, "QryMiembros") || Es(&ds, "QryMiembrosVivo"))
        fRefrescarFotos = true;
    if (Es(&ds, "QryFotos") || Es(&ds, "QryMiembros") || Es(&ds, "QryMiembrosVivo"))
        fRefrescarDiario = true;
}

bool TFormModuloDatos::Tomar_Marca_Refresco(int funcion)
{
    bool *marca = funcion == int(TFuncion::Diario) ? &fRefrescarDiario
                  : funcion == int(TFuncion::Fotos) ? &fRefrescarFotos
                                                    : nullptr;
    // Returns the flag and clears it: a set flag gives true once, then false; other functions
    // always give false.
    return marca && std::exchange(*marca, false);
}

void TFormModuloDatos::QryVivo_BeforeDelete(Dataset &gemelo)
{
    // The key is read now because the record is gone once AfterDelete runs.
    clavePendiente_ = gemelo.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
}

void TFormModuloDatos::QryVivo_AfterPost(Dataset &gemelo)
{
    auto *grid = Gemelo_Original(&gemelo);
    if (grid && grid->Activo()) {
        // The twin may have moved off the posted record when re-read.
        qint64 clave = gemelo.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
        // If the twin's FechaModif differs from the stamp just written, it has moved to another
        // record, and the key recorded in BeforePost_Comun is used instead.
        if (gemelo.Campo_Por_Nombre(QStringLiteral("FechaModif"))->FechaHora() != fechaPendiente_)
            clave = clavePendiente_;
        if (clave != -1)
            Gemelos::Replicar_Registro_Queries_Similares(gemelo, *grid, QStringLiteral("Id"), clave);
    }
    // Reset after every post, so a stale key never reaches the next one.
    clavePendiente_ = -1;
    Marcar_Refrescos(gemelo);
}

void TFormModuloDatos::QryVivo_AfterDelete(Dataset &gemelo)
{
    // -1 means no key was recorded before the delete, so nothing can be replicated and the user is
    // warned.
    if (clavePendiente_ == -1) {
        Avisar_Datos(QStringLiteral("The following error occurred writing to the database:\r\r%1")
                                    .arg(QStringLiteral("IdRegistroASincronizar = -1")),
                                TInterfazDatos::Aviso);
    } else {
        if (auto *grid = Gemelo_Original(&gemelo))
            Gemelos::Replicar_Registro_Queries_Similares(gemelo, *grid, QStringLiteral("Id"), clavePendiente_);
        clavePendiente_ = -1;
    }
    Marcar_Refrescos(gemelo);
}

// ---- Change stamps ----

void TFormModuloDatos::Marcar_Cambio_Red(int funcion)
{
    // Only connected sessions and functions 1 to 10, which have FechaModif1 to FechaModif10.
    if (!Conectado() || funcion < 1 || funcion > 10)
        return;
    const auto campo = QStringLiteral("FechaModif%1").arg(funcion);
    try {
        Abrir_Tabla(*TblRedConfig);
        // Re-read before editing so the stored stamp is the latest another user wrote.
        TblRedConfig->Refrescar();
        TblRedConfig->Editar();
        // Each stamp is later than the stored one: a change in the same second
        // as the last must still differ from the stamp the others have seen.
        Campo *sello = TblRedConfig->Campo_Por_Nombre(campo);
        const QDateTime anterior = sello->Es_Nulo() ? QDateTime() : sello->FechaHora();
        const QDateTime ahora = Sin_Milisegundos(Ahora());
        // E.g. a stored 10:00:05 with a clock at 10:00:05, or at 10:00:03, writes 10:00:06; a null
        // stored stamp takes the current time.
        sello->Poner(anterior.isValid() && ahora <= anterior ? anterior.addSecs(1) : ahora);
        TblRedConfig->Grabar();
        // Recording the own stamp as seen stops this client's poll from reporting its own change.
        cambiosVistos_[funcion] = TblRedConfig->Campo_Por_Nombre(campo)->FechaHora();
    } catch (const std::exception &e) {
        // The edit is abandoned so the configuration row is not left in edit state.
        TblRedConfig->Cancelar();
        Interfaz_Datos().Registrar_Error(QStringLiteral("Error al grabar %1 en Red\r%2").arg(campo, Texto_Excepcion(e)));
    }
}

QDateTime TFormModuloDatos::Cambio_Visto(int funcion) const
{
    // Out-of-range functions give an invalid date-time.
    return funcion >= 0 && funcion <= MaxFuncion ? cambiosVistos_[funcion] : QDateTime();
}

bool TFormModuloDatos::Cambio_Red_Pendiente(int funcion)
{
    if (!Conectado() || funcion < 1 || funcion > 10)
        return false;
    // The photos are diary entries, whose saves and deletes stamp the diary:
    // the photos window follows that stamp, with a seen value of its own so
    // that the diary window sees the change too.
    const int campo = funcion == int(TFuncion::Fotos) ? int(TFuncion::Diario) : funcion;
    try {
        Abrir_Tabla(*TblRedConfig);
        TblRedConfig->Refrescar();
        const auto sello = TblRedConfig->Campo_Por_Nombre(QStringLiteral("FechaModif%1").arg(campo))->FechaHora();
        // True once per new stamp: the seen value is updated, so the next poll with the same stamp
        // returns false.
        if (sello == cambiosVistos_[funcion])
            return false;
        cambiosVistos_[funcion] = sello;
        return true;
    } catch (const EMotorBd &e) {
        // A lost server must reach the program; any other failure waits for the next poll.
        if (e.Codigo() == CodigosError::ConexionPerdida || e.Codigo() == CodigosError::ConexionFallida)
            throw;
        return false;
    } catch (const std::exception &) {
        return false;
    }
}

int TFormModuloDatos::Segundos_Refresco()
{
    try {
        Abrir_Tabla(*TblRedConfig);
        const auto *campo = TblRedConfig->Campo_Por_Nombre(QStringLiteral("NumSegRefresco"));
        // 30 seconds when the table is empty, the value null or reading fails; a stored 0 or
        // negative gives 1.
        if (TblRedConfig->Vacio() || campo->Es_Nulo())
            return 30;
        return std::max<int>(1, int(campo->Entero()));
    } catch (const std::exception &) {
        return 30;
    }
}

// ---- Rights ----

std::optional<QVariantMap> TFormModuloDatos::Registro_Usuario(const QString &usuario, bool *error)
{
    // The error flag separates a missing user (false, with a message) from a failed read (true,
    // logged); both return nothing.
    if (error)
        *error = false;
    try {
        Abrir_Tabla(*TblRedUsuarios);
        OpcionesLocalizar sinMayusculas;
        sinMayusculas.sinMayusculas = true;
        // The user name is matched without regard to case.
        if (!TblRedUsuarios->Localizar(QStringLiteral("sUsuario"), usuario, sinMayusculas)) {
            Avisar_Datos(TextoUsuarioDesconocido.arg(usuario), TInterfazDatos::Error);
            return std::nullopt;
        }
        QVariantMap registro;
        // Every field of the user row is copied into the map, keyed by field name.
        for (const auto *c : TblRedUsuarios->Campos())
            registro.insert(c->Nombre(), c->Valor());
        return registro;
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(QStringLiteral("%1\r%2").arg(TextoErrorUsuarios, Texto_Excepcion(e)));
        if (error)
            *error = true;
        return std::nullopt;
    }
}

TDerechos TFormModuloDatos::Derechos_Usuario(const QString &usuario)
{
    // Without a server connection the default rights apply.
    if (!Conectado())
        return {};
    const auto registro = Registro_Usuario(usuario);
    return registro ? TDerechos::De_Registro(*registro) : TDerechos();
}

TDerechos TFormModuloDatos::Derechos_Dataset(const QString &usuario, const Dataset *dataset)
{
    const bool principal = dataset == QryMiembros || dataset == QryPpal || dataset == QryFotos;
    // An inactive main dataset or an unconnected session gives the default rights.
    if (principal && !(dataset->Activo() && Conectado()))
        return {};
    return Derechos_Usuario(usuario).Para_Dataset(principal);
}

bool TFormModuloDatos::Tiene_Derecho(const QString &usuario, int bit)
{
    // Local use grants every right.
    if (!Conectado())
        return true;
    return Derechos_Usuario(usuario).Tiene(bit);
}

bool TFormModuloDatos::Ip_Permitida(const QString &usuario, const QString &ip)
{
    if (!Conectado())
        return false;
    const auto registro = Registro_Usuario(usuario);
    if (!registro)
        return false;
    // With IP control off any address passes; with it on, the stored address must equal the
    // normalised connecting one.
    if (!registro->value(QStringLiteral("fIpConexion")).toBool())
        return true;
    return registro->value(QStringLiteral("sIpConexion")).toString() == NormalizarIp(ip);
}

int TFormModuloDatos::Id_Usuario(const QString &usuario)
{
    if (!Conectado())
        return 0;
    const auto registro = Registro_Usuario(usuario);
    // 0 when unconnected, unknown or unreadable.
    return registro ? registro->value(QStringLiteral("IdRegistro")).toInt() : 0;
}

void TFormModuloDatos::Refrescar_Usuarios()
{
    if (!Conectado())
        return;
    // Closing and reopening re-reads the users other administrators may have changed.
    TblRedUsuarios->Cerrar();
    TblRedUsuarios->Abrir();
}

bool TFormModuloDatos::Usuarios_Exclusivo()
{
    if (!Conectado())
        return true;
    try {
        // Remembered so Usuarios_Compartido reopens the data only if it was open before.
        datosAbiertos_ = Bases_Datos_Abiertas();
        Cerrar_Bases_Datos_Permanentes();
        TblRedUsuarios->Cerrar();
        TblRedUsuarios->Poner_Exclusivo(true);
        try {
            TblRedUsuarios->Abrir();
            return true;
        } catch (const EMotorBd &e) {
            if (e.Codigo() == CodigosError::AperturaExclusiva)
                Avisar_Datos(QStringLiteral("The server databases cannot be exclusively opened.\r\r"
                                                       "To perform this operation no other user should be connected to the server."),
                                        TInterfazDatos::Aviso);
            else
                Interfaz_Datos().Registrar_Error(
                    QStringLiteral("An error occurred opening the databases exclusively.\r%1").arg(e.Mensaje()));
            // Back to a shared users table before returning false; a failure here goes to the
            // outer catch.
            TblRedUsuarios->Poner_Exclusivo(false);
            TblRedUsuarios->Abrir();
            return false;
        }
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(Texto_Excepcion(e));
        return false;
    }
}

void TFormModuloDatos::Usuarios_Compartido()
{
    if (!Conectado())
        return;
    try {
        TblRedUsuarios->Cerrar();
        TblRedUsuarios->Poner_Exclusivo(false);
        TblRedUsuarios->Abrir();
        // Pairs with Usuarios_Exclusivo, which closed the data; it reopens them with the module's
        // dataset.
        if (datosAbiertos_)
            Abrir_Bases_Datos_Permanentes(true);
    } catch (const std::exception &e) {
        Interfaz_Datos().Registrar_Error(Texto_Excepcion(e));
    }
}

// ---- Data services ----

void TFormModuloDatos::Borrar_Blobs_Registro(int funcion, qint64 clave, bool ignorarErrores)
{
    try {
        // Key 0 deletes every attachment of the function.
        if (clave == 0)
            sesion_->Ejecutar(QStringLiteral("delete from BdBlobs where pFuncion = ?"), {funcion});
        else
            sesion_->Ejecutar(QStringLiteral("delete from BdBlobs where pFuncion = ? and pRegistro = ?"), {funcion, clave});
    } catch (const std::exception &) {
        // A record without attachments, or the table unavailable: nothing to undo.
        if (!ignorarErrores)
            throw;
    }
}

// One statement, so the copies are made whole or not at all; they carry the
// audit stamps of a new row.
void TFormModuloDatos::Copiar_Blobs_Registro(int funcion, qint64 claveOrigen, qint64 claveNueva)
{
    // A missing or negative new key copies nothing.
    if (claveNueva <= 0)
        return;
    static const QStringList copiadas = {"TipoBlob", "pFuncion", "sNombre", "Blob"};
    const auto ahora = Sin_Milisegundos(Ahora());
    const auto usuario = Usuario_Actual();
    // Copies TipoBlob, pFuncion, sNombre and Blob in Id order, with the new key and new-row
    // stamps; an empty user name stores null in both user stamps.
    sesion_->Ejecutar(QStringLiteral("insert into BdBlobs (%1, pRegistro, FechaCreacion, FechaModif, sCreadoPor, "
                                     "sModificadoPor, fPrueba) select %1, ?, ?, ?, ?, ?, ? from BdBlobs "
                                     "where pFuncion = ? and pRegistro = ? order by Id")
                          .arg(copiadas.join(QStringLiteral(", "))),
                      {claveNueva, ahora, ahora, usuario.isEmpty() ? QVariant() : usuario,
                       usuario.isEmpty() ? QVariant() : usuario, false, funcion, claveOrigen});
    // An open attachment table is refreshed so it shows the copies.
    if (TblBlobs->Activo())
        TblBlobs->Refrescar();
}

int TFormModuloDatos::Num_Registros_Miembro(qint64 miembro)
{
    const auto r = sesion_->Ejecutar(QStringLiteral("select count(*) from BdPpal where pMiembro = ?"), {miembro});
    // No rows returned counts as 0.
    return r.filas.isEmpty() ? 0 : r.filas.first().value(0).toInt();
}

void TFormModuloDatos::Borrar_Registros_Miembro(qint64 miembro)
{
    // An entry another user is editing is not deleted under them: its lock
    // is taken like a single delete takes it, and a held one fails the whole.
    const QString tabla = QStringLiteral("BdPpal");
    QList<qint64> bloqueadas;
    const auto liberar = [&] {
        for (const qint64 id : std::as_const(bloqueadas))
            sesion_->Liberar_Registro(tabla, id);
    };
    try {
        const auto entradas = sesion_->Ejecutar(QStringLiteral("select Id from BdPpal where pMiembro = ?"), {miembro});
        for (const QVariantList &fila : entradas.filas) {
            // A lock already held elsewhere throws here, and the locks taken so far are released
            // before rethrowing.
            sesion_->Bloquear_Registro(tabla, fila.value(0).toLongLong());
            bloqueadas << fila.value(0).toLongLong();
        }
        // The entries' attachments go with them: a later entry must not find them.
        sesion_->Ejecutar(QStringLiteral("delete from BdBlobs where pFuncion = %1 and pRegistro in "
                                         "(select Id from BdPpal where pMiembro = ?)")
                              .arg(int(TFuncion::Diario)),
                          {miembro});
        sesion_->Ejecutar(QStringLiteral("delete from BdPpal where pMiembro = ?"), {miembro});
    } catch (...) {
        try {
            liberar();
        } catch (const std::exception &) {
            // An aborted server transaction refuses the unlock: the first error is the one to report.
        }
        throw;
    }
    // The locks are released once both deletes have succeeded.
    liberar();
}

qint64 TFormModuloDatos::Buscar_Registro_Grabado(int funcion, const QString &valorClave, const QDateTime &momento)
{
    const auto t = Sin_Milisegundos(momento);
    const auto desde = DialectoSql::Literal_FechaHora(t);
    // A five-second window from the whole second: 10:00:00.600 searches 10:00:00 to 10:00:05.
    const auto hasta = DialectoSql::Literal_FechaHora(t.addSecs(5));
    const auto usuario = Usuario_Actual();
    auto sql = QStringLiteral("select Id into \"\\memory\\BdAux\" from %1 ").arg(NombreTablaFuncion(funcion));
    // With a key value the record is also matched on sNombre; always on the current user as last
    // modifier.
    if (!valorClave.isEmpty())
        sql += QStringLiteral("where (%1 = %2) and (FechaModif >= %3) and (FechaModif <= %4) and (sModificadoPor = %5)")
                   .arg(QStringLiteral("sNombre"), DialectoSql::Citar(valorClave), desde, hasta, DialectoSql::Citar(usuario));
    else
        sql += QStringLiteral("where (FechaModif >= %1) and (FechaModif <= %2) and (sModificadoPor = %3)")
                   .arg(desde, hasta, DialectoSql::Citar(usuario));
    try {
        const auto r = sesion_->Ejecutar(sql);
        if (r.filas.isEmpty()) {
            Avisar_Datos(QStringLiteral("Record not found"), TInterfazDatos::Aviso);
            return 0;
        }
        // With several matches the last row's Id is returned.
        return r.Valor(int(r.filas.size()) - 1, QStringLiteral("Id")).toLongLong();
    } catch (const std::exception &) {
        // Any query failure is reported as a record deleted by another user, returning 0.
        Avisar_Datos(QStringLiteral("The record you are trying to reach has been deleted by another user."), TInterfazDatos::Aviso);
        return 0;
    }
}

bool TFormModuloDatos::Borrar_Registros_Disponibles(int funcion, int filasVisibles, const QString &filtroGrid)
{
    auto &ui = Interfaz_Datos();
    const auto titulo = QStringLiteral("Delete available records");
    // Two confirmations, both defaulting to No; only declining returns false, otherwise the result
    // is true even when nothing was deleted.
    if (!Preguntar_Datos(QStringLiteral("The %1 available records are going to be deleted.\r\rBefore performing this "
                                     "operation you should make a backup of your data.\r\rDo you want to delete "
                                     "the available records now?")
                          .arg(filasVisibles),
                      TInterfazDatos::Confirmacion, titulo, true)
        || !Preguntar_Datos(QStringLiteral("DO YOU REALLY WANT TO DELETE THE %1 AVAILABLE RECORDS NOW?").arg(filasVisibles),
                         TInterfazDatos::Confirmacion, titulo, true))
        return false;

    auto *dataset = Dataset_Funcion(funcion);
    const auto tabla = NombreTablaFuncion(funcion);
    auto progreso = ui.Crear_Progreso();
    progreso->Iniciar(QStringLiteral("Deleting available records"),
                      QStringLiteral("Deletion of %1 records").arg(filasVisibles), filasVisibles);

    // Each condition keeps its own meaning: an "or" inside one cannot widen the other.
    QStringList filtros;
    if (!filtroGrid.trimmed().isEmpty())
        filtros << QStringLiteral("(%1)").arg(filtroGrid);
    QVariantList parametros;
    if (dataset && dataset->Filtrado() && !dataset->Filtro().trimmed().isEmpty()) {
        filtros << QStringLiteral("(%1)").arg(dataset->Filtro());
        parametros = dataset->Parametros_Filtro();
    }

    Dataset::Evento afterDelete;
    if (dataset) {
        // The handler is detached so deleting each row does not run it; it is restored and run
        // once at the end.
        afterDelete = std::move(dataset->AfterDelete);
        dataset->AfterDelete = nullptr;
        dataset->Desactivar_Controles();
    }
    // All the rows go, or none: one transaction, undone on the first failure.
    try {
        Dataset consulta(sesion_.get());
        consulta.Poner_Sql(QStringLiteral("select * from %1").arg(tabla));
        consulta.Poner_Filtro(filtros.join(QStringLiteral(" and ")), parametros);
        consulta.Poner_Filtrado(!filtros.isEmpty());
        consulta.Poner_Vivo(true);
        consulta.Abrir();
        // Deletes only when the live query's count equals the rows the user was shown; otherwise
        // nothing is deleted and a warning is shown.
        if (consulta.Vivo() && consulta.Num_Registros() == filasVisibles) {
            sesion_->Iniciar_Transaccion();
            try {
                // Each delete moves the query on, so the loop ends when it is empty; each row
                // takes its attachments and, for members, their diary entries.
                for (consulta.Primero(); !consulta.Vacio();) {
                    progreso->Avanzar();
                    const auto id = consulta.Campo_Por_Nombre(QStringLiteral("Id"))->Entero();
                    if (!consulta.Borrar())
                        throw EMotorBd(CodigosError::RegistroBloqueado, QStringLiteral("Record %1 cannot be deleted").arg(id));
                    Borrar_Blobs_Registro(funcion, id);
                    if (funcion == int(TFuncion::Miembros))
                        Borrar_Registros_Miembro(id);
                }
                sesion_->Confirmar();
            } catch (...) {
                // Any failure undoes the whole transaction before rethrowing, so no row is
                // deleted.
                if (sesion_->En_Transaccion())
                    sesion_->Deshacer();
                throw;
            }
            progreso->Llenar();
            // A 1.5-second pause keeps the full bar visible.
            ui.Esperar(1500);
        } else {
            Avisar_Datos(QStringLiteral("The following database cannot be modified: %1").arg(tabla), TInterfazDatos::Aviso,
                      QStringLiteral("Error"));
        }
    } catch (const std::exception &e) {
        ui.Registrar_Error(Texto_Excepcion(e));
        Avisar_Datos(QStringLiteral("The following error occurred writing to the database:\r\r%1\r\rNo record has been deleted.")
                         .arg(Texto_Excepcion(e)),
                     TInterfazDatos::Error);
    }
    if (dataset) {
        dataset->AfterDelete = std::move(afterDelete);
        dataset->Activar_Controles();
        if (dataset->AfterDelete)
            dataset->AfterDelete(*dataset);
        // A live dataset is refreshed; any other open one is reopened to drop the deleted rows.
        if (dataset->Activo()) {
            if (dataset->Vivo())
                dataset->Refrescar();
            else {
                dataset->Cerrar();
                dataset->Abrir();
            }
        }
        if (dataset->AfterScroll)
            dataset->AfterScroll(*dataset);
    }
    return true;
}

bool TFormModuloDatos::Campo_Excluido_Busqueda(const Dataset &dataset, int modo, const QString &campo)
{
    // Names are compared in upper case, so "pPais" and "PPAIS" match.
    const auto nombre = DialectoSql::Mayusculas(campo);
    static const QStringList siempre = {"BLOBOLE", "IMAGEN", "ID", "PFUNCION", "FPRUEBA"};
    // These fields are always excluded, and FechaModif is excluded in mode 3; modes other than 1
    // stop here.
    if (siempre.contains(nombre) || (modo == 3 && nombre == QLatin1String("FECHAMODIF")))
        return true;
    if (modo != 1)
        return false;
    // In mode 1 the key fields shown through lookups are excluded, e.g. pPais in BdAgenda gives
    // true, but false in mode 2.
    if (dataset.Tabla().compare(QLatin1String("BdAgenda"), Qt::CaseInsensitive) == 0 && nombre == QLatin1String("PPAIS"))
        return true;
    if (Es(&dataset, "QryMiembros"))
        return nombre == QLatin1String("PTIPO") || nombre == QLatin1String("PCONTACTO");
    if (Es(&dataset, "QryPpal"))
        return nombre == QLatin1String("PCONTACTO") || nombre == QLatin1String("PGRUPO") || nombre == QLatin1String("PMIEMBRO");
    return false;
}

void TFormModuloDatos::Etiquetas_Ingles()
{
    static const std::pair<const char *, const char *> etiquetas[] = {
        {"sNombre", "Name"},          {"sDiaSemana", "Weekday"},          {"FechaModif", "Updated"},
        {"FechaCreacion", "Created"}, {"sCreadoPor", "Created by"},       {"sModificadoPor", "Updated by"},
        {"mNotas", "Notes"},          {"mDocRtf", "RTF document"},        {"fHojaCalc", "Spreadsheet"},
        {"Imagen", "Image"}};
    for (auto *ds : findChildren<Dataset *>())
        for (auto *c : ds->Campos()) {
            const auto propia = c->EtiquetaPropia();
            // A label of its own is kept: sGrupo's "Evento" stays, while a label equal to the
            // field name is replaced.
            if (!propia.isEmpty() && propia.compare(c->Nombre(), Qt::CaseInsensitive) != 0)
                continue;
            for (const auto &[campo, etiqueta] : etiquetas)
                if (c->Nombre() == QLatin1String(campo))
                    c->Poner_Etiqueta(QString::fromLatin1(etiqueta));
        }
}

void TFormModuloDatos::Sin_Solo_Lectura()
{
    // Recursive, so the aux datasets lose read-only too.
    for (auto *ds : findChildren<Dataset *>())
        ds->Poner_SoloLectura(false);
}

void TFormModuloDatos::Callback_Construir_Query(Dataset &dataset)
{
    const std::function<void(Dataset &)> *constructor = nullptr;
    // Matched by identity; a twin or any other dataset is refused with a message.
    if (&dataset == QryPpal)
        constructor = &constructorPpal;
    else if (&dataset == QryMiembros)
        constructor = &constructorMiembros;
    else if (&dataset == QryFotos)
        constructor = &constructorFotos;
    if (!constructor) {
        Avisar_Datos(QStringLiteral("Callback_Construir_Query recibió como parámetro un Query equivocado"),
                                TInterfazDatos::Aviso, QStringLiteral("Error"));
        return;
    }
    // An empty constructor for a known query does nothing.
    if (*constructor)
        (*constructor)(dataset);
}

QString TFormModuloDatos::Callback_Filtro_Externo(const Dataset &dataset)
{
    // Matched by identity; any other dataset gets a message and an empty filter.
    if (&dataset == QryPpal)
        return filtroPpal;
    if (&dataset == QryMiembros)
        return filtroMiembros;
    if (&dataset == QryFotos)
        return filtroFotos;
    Avisar_Datos(QStringLiteral("Callback_Filtro_Externo recibió como parámetro un Query equivocado"),
                            TInterfazDatos::Aviso, QStringLiteral("Error"));
    return {};
}
