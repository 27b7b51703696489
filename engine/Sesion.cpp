/*
 * Sesion holds one back end at a time in Impl: local table files in a folder, or a Postgres
 * server. Impl also keeps the passwords, table definitions and a cache of translated statements.
 * Every statement passes through Preparar: a local session first attaches the tables the text
 * names, trying known passwords and then asking through onPassword. The text is then translated
 * once and cached, and its preliminary statements are run. Ejecutar runs the translation and, on
 * the server, restores the program's spelling of column names. Maintenance steps hold the table
 * exclusively through UsoExclusivo, and Cerrar drops the back end with every cache tied to it.
 */
#include "engine/Sesion.h"

#include "core/Excepciones.h"
#include "engine/BackendSqlcipher.h"
#include "engine/ClavesTabla.h"
#include "engine/CodigosError.h"
#include "engine/DialectoSql.h"
#include "engine/FabricaBackend.h"
#include "engine/FicherosTabla.h"

#include <QHash>
#include <QRegularExpression>
#include <QThread>

namespace {

// Tries without a password first, then each known password in order, stopping at the first that
// attaches.
bool Probar_Claves(BackendSqlcipher &local, const QString &tabla, const QList<QByteArray> &claves)
{
    if (local.Adjuntar(tabla, {}))
        return true;
    for (const QByteArray &p : claves)
        if (local.Adjuntar(tabla, p))
            return true;
    return false;
}

// A statement text as the back end runs it. The same texts come again and
// again (every read and write of a dataset), so each is translated once.
struct Preparada {
    DialectoSql::Traduccion traduccion;
    // Filled only for Postgres, where Ejecutar uses it to rename result columns.
    QHash<QString, QString> grafia; // lower-case name -> as the text spells it
};

// A narrowing that the data make (the rarest trigram) stays valid when the
// data change: any trigram of the pattern finds every match.
Preparada Preparar_Texto(QHash<QString, Preparada> &preparadas, const QString &sql, Backend &motor)
{
    // The cache is keyed by the exact text, so texts differing only in spacing are translated
    // separately.
    if (const auto it = preparadas.constFind(sql); it != preparadas.constEnd())
        return *it;
    // At 2000 entries the whole cache is dropped rather than evicting one, and later texts are
    // translated again.
    constexpr qsizetype kMaxPreparadas = 2000;
    if (preparadas.size() >= kMaxPreparadas)
        preparadas.clear();
    Preparada p;
    // The callback lets the translator ask the back end for a trigram condition on a table's
    // column.
    p.traduccion = DialectoSql::Traducir(sql, motor.Motor(), [&motor](const QString &tabla, const QString &clave,
                                                                       const QString &columna, const QString &patron) {
        return motor.Condicion_Trigramas(tabla, clave, columna, patron);
    });
    if (motor.Motor() == DialectoSql::Motor::Postgres) {
        // Each identifier-like word is stored under its lower-case form, so a later spelling of
        // the same word replaces an earlier one.
        static const QRegularExpression palabra(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        for (auto it = palabra.globalMatch(sql); it.hasNext();) {
            const QString w = it.next().captured();
            p.grafia.insert(w.toLower(), w);
        }
    }
    preparadas.insert(sql, p);
    return p;
}

} // namespace

struct Sesion::Impl {
    std::unique_ptr<Backend> motor;
    // Points into motor when the session is local and is null on a server, so it never outlives
    // motor.
    BackendSqlcipher *local = nullptr;
    QList<QByteArray> passwords;
    FuncionPassword onPassword;
    QHash<QString, DefTabla> definiciones; // lower-case table name
    QString conninfo;
    QHash<QString, Preparada> preparadas;
    Observador observador;
};

Sesion::Sesion() : d(std::make_unique<Impl>()) {}

Sesion::~Sesion()
{
    Cerrar();
}

QString Sesion::VersionMotor()
{
    return QStringLiteral("4.00");
}

void Sesion::Abrir_Local(const QString &carpeta)
{
    Cerrar();
    // The back end's wait equals the total time of the retries in Abrir_Uso_Tabla.
    auto local = std::make_unique<BackendSqlcipher>(carpeta, ReintentosBloqueo * EsperaBloqueoMs);
    d->local = local.get();
    d->motor = std::move(local);
    // Tables whose key is known now are attached at once; the others when first used.
    // A connection attaches at most ten files; further tables fail when named.
    const QStringList tablas = d->local->Tablas_Pendientes().mid(0, 10);
    // Every enciphered table tries the first password first: its keys are
    // derived side by side beforehand.
    if (!d->passwords.isEmpty()) {
        QList<QPair<QString, QByteArray>> ficheros;
        for (const QString &t : tablas)
            ficheros.append({FicherosTabla::Ruta_Tabla(d->local->Carpeta(), t), d->passwords.first()});
        // Keys for every file are derived at once with the first password, before any attach.
        ClavesTabla::Preparar(ficheros);
    }
    // The result is not checked here; Adjuntar_Pendientes tries again for tables still pending
    // when a statement names them.
    for (const QString &t : tablas)
        Probar_Claves(*d->local, t, d->passwords);
}

void Sesion::Abrir_Servidor(const QString &conninfo)
{
    Cerrar();
    d->motor = FabricaBackend::Crear_Postgres(conninfo, ReintentosBloqueo * EsperaBloqueoMs);
    d->conninfo = conninfo;
    // Definitions give result columns the program's spelling.
    try {
        const ResultadoSql r =
            d->motor->Ejecutar(QStringLiteral("select tabla, valor from kq_metadatos where clave = 'definicion'"), {});
        for (const QVariantList &f : r.filas)
            d->definiciones.insert(f.value(0).toString().toLower(), DefTabla::Desde_Json(f.value(1).toString().toUtf8()));
    } catch (const EMotorBd &) {
        // A database without tables yet.
    }
}

Sesion::Acceso Sesion::Datos_Acceso() const
{
    // conninfo is left empty for a local session, so Abrir takes the local path again.
    return {Carpeta(), d->local ? QString() : d->conninfo, d->passwords};
}

void Sesion::Abrir(const Acceso &acceso)
{
    // Passwords are added before opening so Abrir_Local can try them while attaching.
    for (const QByteArray &p : acceso.passwords)
        Agregar_Password(p);
    if (acceso.carpeta.isEmpty())
        Abrir_Servidor(acceso.conninfo);
    else
        Abrir_Local(acceso.carpeta);
}

void Sesion::Cerrar()
{
    // Cached translations depend on the back end, so they go with it.
    d->preparadas.clear();
    d->motor.reset();
    d->local = nullptr;
    d->conninfo.clear();
    d->definiciones.clear();
}

bool Sesion::Abierta() const
{
    return d->motor != nullptr;
}

bool Sesion::Es_Servidor() const
{
    return d->motor && d->motor->Motor() == DialectoSql::Motor::Postgres;
}

QString Sesion::Carpeta() const
{
    return d->local ? d->local->Carpeta() : QString();
}

void Sesion::Agregar_Password(const QByteArray &password)
{
    // Empty and repeated passwords are ignored; insertion order decides which is tried first.
    if (!password.isEmpty() && !d->passwords.contains(password))
        d->passwords.append(password);
}

void Sesion::Quitar_Passwords()
{
    d->passwords.clear();
}

void Sesion::Poner_OnPassword(FuncionPassword funcion)
{
    d->onPassword = std::move(funcion);
}

Backend &Sesion::Motor()
{
    if (!d->motor)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("The session is not open"));
    return *d->motor;
}


// Attaches the pending tables named in a statement, asking for passwords.
static void Adjuntar_Pendientes(Sesion &s, BackendSqlcipher &local, const QString &sql,
                                const QList<QByteArray> &passwords, const Sesion::FuncionPassword &pedir,
                                int maxPeticiones)
{
    for (const QString &t : local.Tablas_Pendientes()) {
        // A table counts as named when its name appears as a whole word, ignoring case. An empty
        // sql counts as naming every pending table.
        const QRegularExpression nombre(QStringLiteral("\\b%1\\b").arg(t), QRegularExpression::CaseInsensitiveOption);
        if (!sql.isEmpty() && !nombre.match(sql).hasMatch())
            continue;
        bool ok = Probar_Claves(local, t, passwords);
        // passwords is the session's own list, so a password added during pedir is used on the
        // next try; pedir returning false stops asking.
        for (int i = 0; !ok && pedir && i < maxPeticiones; ++i) {
            if (!pedir(s, t))
                break;
            ok = Probar_Claves(local, t, passwords);
        }
        if (!ok)
            throw EMotorBd(CodigosError::PasswordTabla,
                           QStringLiteral("The table \"%1\" cannot be opened without a valid password").arg(t));
    }
}

// Attaches what the statement needs, translates it and fills its memory table.
static Preparada Preparar(Sesion &s, BackendSqlcipher *local, QHash<QString, Preparada> &preparadas,
                          const QString &sql, const QVariantList &parametros, const QList<QByteArray> &passwords,
                          const Sesion::FuncionPassword &pedir)
{
    Backend &motor = s.Motor();
    if (local)
        Adjuntar_Pendientes(s, *local, sql, passwords, pedir, s.MaxPeticionesPassword);
    const Preparada p = Preparar_Texto(preparadas, sql, motor);
    // Only the statement that fills a memory table carries the parameters.
    for (const QString &previa : p.traduccion.previas)
        motor.Ejecutar(previa, previa.startsWith(QLatin1String("create")) ? parametros : QVariantList());
    return p;
}

QString Sesion::Llenar_Memoria(const QString &sql)
{
    const DialectoSql::Traduccion t = Preparar(*this, d->local, d->preparadas, sql, {}, d->passwords, d->onPassword).traduccion;
    if (t.tablaMemoria.isEmpty())
        return sql;
    return QStringLiteral("select * from \"\\memory\\%1\"").arg(t.tablaMemoria);
}

void Sesion::Poner_Observador(Observador observador)
{
    d->observador = std::move(observador);
}

ResultadoSql Sesion::Ejecutar(const QString &sql, const QVariantList &parametros)
{
    Backend &motor = Motor();
    if (d->observador)
        d->observador(sql, parametros);
    const Preparada p = Preparar(*this, d->local, d->preparadas, sql, parametros, d->passwords, d->onPassword);
    const DialectoSql::Traduccion &t = p.traduccion;
    // Parameters go to the main statement only when no preliminary statement took them.
    ResultadoSql r = motor.Ejecutar(t.sql, t.previas.isEmpty() ? parametros : QVariantList());
    if (motor.Motor() == DialectoSql::Motor::Postgres) {
        // The server folds names to lower case; report them as the program spells them.
        const QHash<QString, QString> &grafia = p.grafia;
        // The spelling from the text is used first, then the field name from the first definition
        // found that has such a field.
        for (QString &c : r.columnas) {
            if (grafia.contains(c))
                c = grafia.value(c);
            else
                for (const DefTabla &def : std::as_const(d->definiciones))
                    if (const DefCampo *f = def.Campo(c)) {
                        c = f->nombre;
                        break;
                    }
        }
    }
    return r;
}

// The server tells the new key only when asked for it in the statement.
qint64 Sesion::Insertar(const QString &sql, const QVariantList &parametros, const QString &clave)
{
    // On the server the key comes from the first column of the first returned row; with no row
    // that reads as 0.
    if (!Es_Servidor())
        return Ejecutar(sql, parametros).ultimoId;
    return Ejecutar(sql + QStringLiteral(" returning ") + clave, parametros).filas.value(0).value(0).toLongLong();
}

void Sesion::Iniciar_Transaccion()
{
    Motor().Iniciar_Transaccion();
}

void Sesion::Confirmar()
{
    Motor().Confirmar();
}

void Sesion::Deshacer()
{
    Motor().Deshacer();
}

bool Sesion::En_Transaccion() const
{
    return d->motor && d->motor->En_Transaccion();
}

QStringList Sesion::Nombres_Tablas()
{
    return Motor().Nombres_Tablas();
}

bool Sesion::Existe_Tabla(const QString &tabla)
{
    // The match ignores case.
    return Nombres_Tablas().contains(tabla, Qt::CaseInsensitive);
}

void Sesion::Crear_Tabla(const DefTabla &def, const QByteArray &password)
{
    Motor().Crear_Tabla(def, password);
    d->definiciones.insert(def.nombre.toLower(), def);
}

void Sesion::Borrar_Tabla(const QString &tabla)
{
    Motor().Borrar_Tabla(tabla);
    d->definiciones.remove(tabla.toLower());
}

void Sesion::Asegurar_Tabla(const QString &tabla)
{
    // Called for its exception when the session is closed.
    Motor();
    if (d->local)
        Adjuntar_Pendientes(*this, *d->local, tabla, d->passwords, d->onPassword, MaxPeticionesPassword);
}

// The pointer refers into the cache and stays usable only until the cache next changes. It is null
// when the table is missing or has no stored definition.
const DefTabla *Sesion::Buscar_Definicion(const QString &tabla)
{
    const QString k = tabla.toLower();
    if (!d->definiciones.contains(k)) {
        if (!Existe_Tabla(tabla))
            return nullptr;
        Asegurar_Tabla(tabla);
        const QString json = Motor().Metadato(tabla, QStringLiteral("definicion"));
        if (json.isEmpty())
            return nullptr;
        d->definiciones.insert(k, DefTabla::Desde_Json(json.toUtf8()));
    }
    return &d->definiciones[k];
}

DefTabla Sesion::Definicion_Tabla(const QString &tabla)
{
    const DefTabla *def = Buscar_Definicion(tabla);
    if (!def)
        throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" does not exist").arg(tabla));
    DefTabla r = *def;
    // Versions and localization are read fresh on each call, not taken from the cached definition.
    r.versionMayor = Version_Usuario(tabla);
    r.versionMenor = Metadato(tabla, QStringLiteral("versionMenor")).toInt();
    r.localizacion = Metadato(tabla, QStringLiteral("localizacion"));
    return r;
}

int Sesion::Version_Usuario(const QString &tabla)
{
    Asegurar_Tabla(tabla);
    return Motor().Version_Usuario(tabla);
}

void Sesion::Poner_Version_Usuario(const QString &tabla, int version)
{
    Asegurar_Tabla(tabla);
    Motor().Poner_Version_Usuario(tabla, version);
}

QString Sesion::Metadato(const QString &tabla, const QString &clave)
{
    Asegurar_Tabla(tabla);
    return Motor().Metadato(tabla, clave);
}

void Sesion::Poner_Metadato(const QString &tabla, const QString &clave, const QString &valor)
{
    Asegurar_Tabla(tabla);
    Motor().Poner_Metadato(tabla, clave, valor);
}

namespace {

// The table to this session alone for the length of a maintenance step.
class UsoExclusivo {
public:
    // Release happens on scope exit, exceptions included. If the lock fails, the constructor
    // throws and nothing is released.
    UsoExclusivo(Sesion &s, const QString &tabla) : s_(s), tabla_(tabla) { s_.Abrir_Uso_Tabla(tabla_, true); }
    ~UsoExclusivo() { s_.Cerrar_Uso_Tabla(tabla_, true); }

private:
    Sesion &s_;
    QString tabla_;
};

} // namespace

ResultadoReparacion Sesion::Reparar_Tabla(const QString &tabla, const DefTabla *def, const FuncionProgreso &progreso)
{
    UsoExclusivo uso(*this, tabla);
    d->preparadas.clear(); // translations may name the table's trigram index
    return Motor().Reparar_Tabla(tabla, def, progreso);
}

void Sesion::Optimizar_Tabla(const QString &tabla)
{
    UsoExclusivo uso(*this, tabla);
    Motor().Optimizar_Tabla(tabla);
}

void Sesion::Cambiar_Password_Tabla(const QString &tabla, const QByteArray &nuevo)
{
    UsoExclusivo uso(*this, tabla);
    Motor().Cambiar_Password_Tabla(tabla, nuevo);
    // Remembered so later attaches can open the table with the new password.
    Agregar_Password(nuevo);
}

qint64 Sesion::Num_Filas_Tabla(const QString &tabla, const QString &conValor)
{
    Asegurar_Tabla(tabla);
    return Motor().Num_Filas(tabla, conValor);
}

void Sesion::Completar_Tabla(const DefTabla &def)
{
    Asegurar_Tabla(def.nombre);
    Motor().Completar_Tabla(def);
    // The cached definition and translations are dropped so the next lookup reads the completed
    // table.
    d->definiciones.remove(def.nombre.toLower());
    d->preparadas.clear();
}

void Sesion::Bloquear_Registro(const QString &tabla, qint64 id)
{
    if (!Motor().Bloquear_Registro(tabla, id, ReintentosBloqueo, EsperaBloqueoMs))
        throw EMotorBd(CodigosError::RegistroBloqueado,
                       QStringLiteral("Record locked by another user (table %1)").arg(tabla));
}

void Sesion::Liberar_Registro(const QString &tabla, qint64 id)
{
    // Releasing does nothing when the session is closed, where most other calls throw.
    if (d->motor)
        d->motor->Liberar_Registro(tabla, id);
}

void Sesion::Abrir_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    Asegurar_Tabla(tabla);
    // Makes ReintentosBloqueo + 1 attempts with a pause of EsperaBloqueoMs between them; e.g. 3
    // retries give 4 attempts and 3 pauses.
    for (int intento = 0;; ++intento) {
        if (Motor().Intentar_Uso_Tabla(tabla, exclusiva))
            return;
        if (intento >= ReintentosBloqueo) {
            if (exclusiva)
                throw EMotorBd(CodigosError::AperturaExclusiva,
                               QStringLiteral("The table %1 cannot be opened exclusively").arg(tabla));
            throw EMotorBd(CodigosError::TablaBloqueada, QStringLiteral("Table %1 locked by another user").arg(tabla));
        }
        QThread::msleep(EsperaBloqueoMs);
    }
}

void Sesion::Cerrar_Uso_Tabla(const QString &tabla, bool exclusiva)
{
    if (d->motor)
        d->motor->Liberar_Uso_Tabla(tabla, exclusiva);
}
