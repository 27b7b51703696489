/*
 * Keeps each network user in two places at once: a row in bdredusuarios and a PostgreSQL login
 * role with the trimmed, lower-cased name, a member of kq_red and, for administrators, of
 * kq_admin. Crear, Modificar and Borrar validate and normalise the rights object, then do their
 * work inside En_Transaccion, so a returned message or an exception rolls back both the row and
 * the role changes. Aplicar_Derechos turns the rights flags into table grants, and Preparar_Grupos
 * must have run first so both groups exist. Passwords are set on the roles, and the row's
 * spassword stays empty. Es_Administrador checks a login against the role's verifier in pg_authid,
 * and Restaurar rebuilds the roles from the rows.
 */
#include "server/UsuariosRed.h"

#include "core/Excepciones.h"
#include "core/Ip.h"
#include "server/ClusterPostgres.h"
#include "server/ConexionPg.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>

namespace UsuariosRed {
namespace {

// Table lists pasted into grant and revoke statements as written.
const char *const Principales = "bdppal, bdmiembros, bdblobs";
const char *const Auxiliares = "bdgrupos, bdagenda, bdpaises";
// The order matters: Valores_Fila appends the flags in this order to match ColumnasFila, and
// Restaurar reads result columns 1 to 8 in this order.
const char *const Banderas[] = {"fAdmin", "fBdsAux", "fCrear", "fModificar", "fEliminar", "fImportar", "fExportar", "fImprimir"};
constexpr int LongitudMinimaPassword = 4;

// A user and its role share this form, so " User1 " and "user1" name the same role.
QString Rol(const QString &usuario)
{
    return usuario.trimmed().toLower();
}

bool Bandera(const QJsonObject &o, const char *nombre)
{
    return o.value(QLatin1String(nombre)).toBool();
}

// The administrator holds every right; auxiliary tables need create and modify.
QJsonObject Normalizar(QJsonObject o)
{
    if (Bandera(o, "fAdmin")) {
        for (const char *b : Banderas)
            o.insert(QLatin1String(b), true);
    } else {
        o.insert(QStringLiteral("fImportar"), false);
        o.insert(QStringLiteral("fExportar"), false);
        if (!(Bandera(o, "fCrear") && Bandera(o, "fModificar")))
            o.insert(QStringLiteral("fBdsAux"), false);
    }
    return o;
}

QString Validar(const QJsonObject &u, bool conPassword)
{
    const QString nombre = u.value(QStringLiteral("sUsuario")).toString().trimmed();
    // The length is checked after trimming. The kq_ prefix is used by the server's groups, and pg_
    // by PostgreSQL's own roles.
    if (nombre.isEmpty() || nombre.size() > 15)
        return QStringLiteral("The user name must have from 1 to 15 characters");
    if (nombre.startsWith(QLatin1String("kq_"), Qt::CaseInsensitive) || nombre.startsWith(QLatin1String("pg_"), Qt::CaseInsensitive))
        return QStringLiteral("The user name \"%1\" is reserved").arg(nombre);
    // The password is checked only when one is being set; Modificar without a password key skips
    // it.
    if (conPassword && u.value(QStringLiteral("password")).toString().size() < LongitudMinimaPassword)
        return QStringLiteral("The password must have at least %1 characters").arg(LongitudMinimaPassword);
    if (u.value(QStringLiteral("fIpConexion")).toBool() && !Ip_Valida(u.value(QStringLiteral("sIpConexion")).toString()))
        return QStringLiteral("If you want this user to always connect from the same computer, you must enter the IP "
                              "address of this computer.");
    return {};
}

// Gives 14 values in ColumnasFila order: five fields, the eight flags, then the name last. The
// full name is cut to 50 characters, and the IP address is stored normalised, or empty when the
// fixed-address flag is off.
QVariantList Valores_Fila(const QJsonObject &u)
{
    QVariantList v{u.value(QStringLiteral("sNombreCompleto")).toString().left(50),
                   u.value(QStringLiteral("mNotas")).toString(),
                   u.value(QStringLiteral("fIpConexion")).toBool(),
                   u.value(QStringLiteral("fIpConexion")).toBool() ? NormalizarIp(u.value(QStringLiteral("sIpConexion")).toString()) : QString(),
                   u.value(QStringLiteral("pPrivilegios")).toInt()};
    for (const char *b : Banderas)
        v.append(Bandera(u, b));
    v.append(u.value(QStringLiteral("sUsuario")).toString().trimmed());
    return v;
}

const QString ColumnasFila = QStringLiteral(
    "snombrecompleto, mnotas, fipconexion, sipconexion, pprivilegios, fadmin, fbdsaux, fcrear, fmodificar, "
    "feliminar, fimportar, fexportar, fimprimir, susuario");

void Poner_Password(ConexionPg &c, const QString &rol, const QString &password)
{
    // ALTER ROLE takes no bind parameters, so the role is quoted as an identifier and the verifier
    // as a literal.
    c.Ejecutar(QStringLiteral("alter role %1 password %2").arg(c.Identificador(rol), c.Literal(c.Verificador(rol, password))));
}

int Administradores_Sin(ConexionPg &c, const QString &usuario)
{
    // Counts administrator rows other than the given user, ignoring case; 0 means the user is the
    // last administrator, or none exists.
    return c.Valor(QStringLiteral("select count(*) from bdredusuarios where fadmin and lower(susuario) <> lower($1)"), {usuario}).toInt();
}

template<typename F>
QString En_Transaccion(ConexionPg &c, F trabajo)
{
    // An empty message commits, any other rolls back, and an exception rolls back and is rethrown.
    // Role statements are transactional in PostgreSQL, so roles and rows revert together.
    c.Ejecutar(QStringLiteral("begin"));
    try {
        const QString error = trabajo();
        c.Ejecutar(error.isEmpty() ? QStringLiteral("commit") : QStringLiteral("rollback"));
        return error;
    } catch (...) {
        c.Ejecutar(QStringLiteral("rollback"));
        throw;
    }
}

} // namespace

void Preparar_Grupos(ConexionPg &c)
{
    // Creates the groups if missing, then reissues the grants on each start. "All tables" grants
    // cover only the tables that exist now, so this runs after the tables are prepared.
    for (const char *grupo : {"kq_red", "kq_admin"})
        if (c.Valor(QStringLiteral("select count(*) from pg_roles where rolname = $1"), {QLatin1String(grupo)}).toInt() == 0)
            c.Ejecutar(QStringLiteral("create role %1 nologin").arg(QLatin1String(grupo)));
    const QString base = c.Identificador(ClusterPostgres::NombreBase);
    for (const QString &s : {QStringLiteral("revoke all on database %1 from public").arg(base),
                             QStringLiteral("grant connect on database %1 to kq_red").arg(base),
                             QStringLiteral("grant kq_red to kq_admin"),
                             QStringLiteral("grant usage on schema public to kq_red"),
                             QStringLiteral("grant select on all tables in schema public to kq_red"),
                             QStringLiteral("grant usage on all sequences in schema public to kq_red"),
                             QStringLiteral("grant update on kq_cuentas to kq_red"),
                             QStringLiteral("grant select, insert, update, delete on bdconfig to kq_red"),
                             QStringLiteral("grant update on bdredconfig to kq_red"),
                             QStringLiteral("grant all on all tables in schema public to kq_admin"),
                             QStringLiteral("grant all on all sequences in schema public to kq_admin")})
        c.Ejecutar(s);
}

void Aplicar_Derechos(ConexionPg &c, const QString &usuario, const QJsonObject &derechos)
{
    const QJsonObject d = Normalizar(derechos);
    const QString rol = c.Identificador(Rol(usuario));
    // Everything on both lists is revoked first, so a cleared flag also removes its grant. Reading
    // comes from kq_red.
    c.Ejecutar(QStringLiteral("revoke all on %1, %2 from %3").arg(QLatin1String(Principales), QLatin1String(Auxiliares), rol));
    QStringList principales;
    if (Bandera(d, "fCrear"))
        principales << QStringLiteral("insert");
    if (Bandera(d, "fModificar"))
        principales << QStringLiteral("update");
    if (Bandera(d, "fEliminar"))
        principales << QStringLiteral("delete");
    // For example, fCrear and fEliminar give "grant insert, delete on bdppal, bdmiembros,
    // bdblobs".
    if (!principales.isEmpty())
        c.Ejecutar(QStringLiteral("grant %1 on %2 to %3").arg(principales.join(QStringLiteral(", ")), QLatin1String(Principales), rol));
    if (Bandera(d, "fBdsAux"))
        c.Ejecutar(QStringLiteral("grant insert, update, delete on %1 to %2").arg(QLatin1String(Auxiliares), rol));
    // Builds "grant kq_admin to <role>" or "revoke kq_admin from <role>".
    c.Ejecutar(QStringLiteral("%1 kq_admin %2 %3")
                   .arg(Bandera(d, "fAdmin") ? QStringLiteral("grant") : QStringLiteral("revoke"),
                        Bandera(d, "fAdmin") ? QStringLiteral("to") : QStringLiteral("from"), rol));
}

QString Crear(ConexionPg &c, const QJsonObject &usuario)
{
    const QJsonObject u = Normalizar(usuario);
    if (QString error = Validar(u, true); !error.isEmpty())
        return error;
    return En_Transaccion(c, [&]() -> QString {
        const QString rol = Rol(u.value(QStringLiteral("sUsuario")).toString());
        // Checked inside the transaction against both the roles and the rows, since either could
        // exist alone.
        if (c.Valor(QStringLiteral("select count(*) from pg_roles where rolname = $1"), {rol}).toInt() > 0
            || c.Valor(QStringLiteral("select count(*) from bdredusuarios where lower(susuario) = $1"), {rol}).toInt() > 0)
            return QStringLiteral("The user \"%1\" already exists").arg(u.value(QStringLiteral("sUsuario")).toString());
        // The row, the login role, its password and its grants are made in that order. A failure
        // at any step rolls back the rest.
        c.Ejecutar(QStringLiteral("insert into bdredusuarios (spassword, %1) values ('', $1, $2, $3, $4, $5, $6, $7, $8, $9, "
                                  "$10, $11, $12, $13, $14)").arg(ColumnasFila), Valores_Fila(u));
        c.Ejecutar(QStringLiteral("create role %1 login in role kq_red").arg(c.Identificador(rol)));
        Poner_Password(c, rol, u.value(QStringLiteral("password")).toString());
        Aplicar_Derechos(c, rol, u);
        return {};
    });
}

QString Modificar(ConexionPg &c, const QJsonObject &usuario)
{
    const QJsonObject u = Normalizar(usuario);
    const bool nuevaPassword = u.contains(QStringLiteral("password"));
    if (QString error = Validar(u, nuevaPassword); !error.isEmpty())
        return error;
    const QString nombre = u.value(QStringLiteral("sUsuario")).toString().trimmed();
    return En_Transaccion(c, [&]() -> QString {
        // Refuses to demote the last administrator.
        if (!Bandera(u, "fAdmin") && Administradores_Sin(c, nombre) == 0)
            return QStringLiteral("This is the last administrator user.\r\rCurrent operation cannot be accomplished because at "
                                  "least there must be one user with administrator rights.");
        QStringList asignaciones;
        const QStringList columnas = ColumnasFila.split(QStringLiteral(", "));
        // The loop skips the last column, susuario. It builds "snombrecompleto = $1, …, fimprimir
        // = $13", and the name, value 14, becomes the WHERE parameter.
        for (int i = 0; i + 1 < columnas.size(); ++i)
            asignaciones << QStringLiteral("%1 = $%2").arg(columnas[i]).arg(i + 1);
        const QVariantList valores = Valores_Fila(u);
        // "returning 1" yields a row per updated row, so an empty result means no user of that
        // name.
        if (c.Ejecutar(QStringLiteral("update bdredusuarios set %1 where lower(susuario) = lower($%2) returning 1")
                           .arg(asignaciones.join(QStringLiteral(", ")))
                           .arg(valores.size()), valores).isEmpty())
            return QStringLiteral("The user \"%1\" cannot be found in the server.").arg(nombre);
        if (nuevaPassword)
            Poner_Password(c, Rol(nombre), u.value(QStringLiteral("password")).toString());
        Aplicar_Derechos(c, Rol(nombre), u);
        return {};
    });
}

QString Borrar(ConexionPg &c, const QString &usuario)
{
    const QString rol = Rol(usuario);
    // Mirrors the reserved-name rule of Validar on the lower-cased name, and also refuses an empty
    // one.
    if (rol.startsWith(QLatin1String("kq_")) || rol.startsWith(QLatin1String("pg_")) || rol.isEmpty())
        return QStringLiteral("The user name \"%1\" is reserved").arg(usuario);
    return En_Transaccion(c, [&]() -> QString {
        // Refuses when no administrator other than this user would remain.
        if (Administradores_Sin(c, usuario) == 0)
            return QStringLiteral("This is the last administrator user.\r\rCurrent operation cannot be accomplished because at "
                                  "least there must be one user with administrator rights.");
        c.Ejecutar(QStringLiteral("delete from bdredusuarios where lower(susuario) = $1"), {rol});
        if (c.Valor(QStringLiteral("select count(*) from pg_roles where rolname = $1"), {rol}).toInt() > 0) {
            // PostgreSQL refuses to drop a role that still holds privileges, so they are revoked
            // first.
            c.Ejecutar(QStringLiteral("revoke all on all tables in schema public from %1").arg(c.Identificador(rol)));
            c.Ejecutar(QStringLiteral("drop role %1").arg(c.Identificador(rol)));
        }
        return {};
    });
}

// Treats the rows as authoritative. Roles in kq_red with no row are dropped, rows with no role get
// one, and every role's grants are rebuilt from its flags.
void Restaurar(ConexionPg &c, const QHash<QString, QString> &verificadores)
{
    En_Transaccion(c, [&]() -> QString {
        QHash<QString, QJsonObject> filas;
        for (const QVariantList &f : c.Ejecutar(QStringLiteral(
                 "select lower(susuario), fadmin, fbdsaux, fcrear, fmodificar, feliminar, fimportar, fexportar, fimprimir "
                 "from bdredusuarios"))) {
            QJsonObject derechos;
            // The flags arrive as text, so "t" means true; i + 1 skips the name column.
            for (int i = 0; i < 8; ++i)
                derechos.insert(QLatin1String(Banderas[i]), f.value(i + 1).toString() == QLatin1String("t"));
            filas.insert(f.value(0).toString(), derechos);
        }
        for (const QString &rol : Nombres(c))
            if (!filas.contains(rol)) {
                c.Ejecutar(QStringLiteral("revoke all on all tables in schema public from %1").arg(c.Identificador(rol)));
                c.Ejecutar(QStringLiteral("drop role %1").arg(c.Identificador(rol)));
            }
        for (auto it = filas.cbegin(); it != filas.cend(); ++it) {
            if (it.key().isEmpty() || it.key().startsWith(QLatin1String("kq_")) || it.key().startsWith(QLatin1String("pg_")))
                continue;
            if (c.Valor(QStringLiteral("select count(*) from pg_roles where rolname = $1"), {it.key()}).toInt() == 0)
                c.Ejecutar(QStringLiteral("create role %1 login in role kq_red").arg(c.Identificador(it.key())));
            const QString verificador = verificadores.value(it.key());
            // Only verifiers in SCRAM form are applied; otherwise the role keeps whatever password
            // it had.
            if (verificador.startsWith(QLatin1String("SCRAM-SHA-256$")))
                c.Ejecutar(QStringLiteral("alter role %1 password %2").arg(c.Identificador(it.key()), c.Literal(verificador)));
            Aplicar_Derechos(c, it.key(), it.value());
        }
        return {};
    });
}

QStringList Nombres(ConexionPg &c)
{
    QStringList nombres;
    // Only login, non-superuser members of kq_red, so the groups themselves are left out.
    for (const QVariantList &f : c.Ejecutar(QStringLiteral(
             "select r.rolname from pg_roles r where r.rolcanlogin and not r.rolsuper and pg_has_role(r.oid, 'kq_red', 'member') "
             "and r.rolname <> 'kq_red' order by 1")))
        nombres << f.value(0).toString();
    return nombres;
}

bool Es_Administrador(ConexionPg &c, const QString &usuario, const QString &password)
{
    // Needs a superuser connection to read pg_authid. The user must have a login role, be a
    // kq_admin member and have an administrator row.
    const QList<QVariantList> f = c.Ejecutar(QStringLiteral(
        "select a.rolpassword from pg_authid a where a.rolname = $1 and a.rolcanlogin "
        "and pg_has_role(a.oid, 'kq_admin', 'member') and exists (select 1 from bdredusuarios u "
        "where lower(u.susuario) = $1 and u.fadmin)"), {Rol(usuario)});
    return !f.isEmpty() && Verificar_Scram(f[0].value(0).toString(), password);
}

// Recomputes StoredKey: PBKDF2-SHA256 of the password with the stored salt and iteration count
// gives 32 bytes, HMAC with "Client Key" follows, then SHA-256. The result is compared with the
// stored key.
bool Verificar_Scram(const QString &verificador, const QString &password)
{
    // SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>
    const QStringList partes = verificador.split(QLatin1Char('$'));
    if (partes.size() != 3 || partes[0] != QLatin1String("SCRAM-SHA-256"))
        return false;
    const QStringList sal = partes[1].split(QLatin1Char(':'));
    const QStringList claves = partes[2].split(QLatin1Char(':'));
    if (sal.size() != 2 || claves.size() != 2)
        return false;
    const int iteraciones = sal[0].toInt();
    // Rejects counts outside 1 to 10,000,000 before the costly derivation.
    if (iteraciones < 1 || iteraciones > 10000000)
        return false;
    const QByteArray salada = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                                 QByteArray::fromBase64(sal[1].toLatin1()), iteraciones, 32);
    const QByteArray claveCliente = QMessageAuthenticationCode::hash("Client Key", salada, QCryptographicHash::Sha256);
    const QByteArray guardada = QCryptographicHash::hash(claveCliente, QCryptographicHash::Sha256);
    const QByteArray esperada = QByteArray::fromBase64(claves[0].toLatin1());
    if (guardada.size() != esperada.size())
        return false;
    // XOR differences are gathered over every byte, so the time taken does not depend on where the
    // first mismatch lies.
    unsigned char diferencia = 0;
    for (qsizetype i = 0; i < guardada.size(); ++i)
        diferencia |= static_cast<unsigned char>(guardada[i] ^ esperada[i]);
    return diferencia == 0;
}

} // namespace UsuariosRed
