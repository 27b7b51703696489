/*
 * Loads and builds the language table, a SQLite file holding one Idioma table. Abrir reads every
 * row in Id order into memory and closes the file at once, so Filas never goes back to disk;
 * Abrir_Filas is where both the file load and in-memory loads end. Leer_Fuente parses the
 * tab-separated text source. Construir writes those rows to a temporary file and replaces the
 * destination only after a full commit. Global holds the single instance the program shares.
 */
#include "data/TablaIdioma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sqlcipher/sqlite3.h>

namespace {

QString Decodificar(const QString &texto)
{
    QString r;
    r.reserve(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        // A backslash escapes the next character: n and t become a line break and a tab, and
        // anything else stands for itself, so a doubled backslash gives one. A lone backslash at
        // the end is kept as it is.
        if (texto[i] == u'\\' && i + 1 < texto.size()) {
            const QChar c = texto[++i];
            r += c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
        } else {
            r += texto[i];
        }
    }
    return r;
}

QString Texto_Columna(sqlite3_stmt *st, int col)
{
    // A NULL column comes back from sqlite3_column_text as a null pointer and reads as an empty
    // string.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
}

}  // namespace

TTablaIdioma &TTablaIdioma::Global()
{
    // A function-local static, built on first use.
    static TTablaIdioma tabla;
    return tabla;
}

QString TTablaIdioma::Nombre_Fichero(const QString &ejecutable)
{
    const QFileInfo fi(ejecutable);
    // The file sits next to the executable: completeBaseName drops only the last suffix, so
    // "app.exe" gives "app_eng.dat".
    return fi.absoluteDir().filePath(fi.completeBaseName() + QStringLiteral("_eng.dat"));
}

bool TTablaIdioma::Abrir(const QString &fichero)
{
    // Closing first means a failed open leaves the table closed and empty, with only the error
    // set.
    Cerrar();
    sqlite3 *db = nullptr;
    const QByteArray ruta = fichero.toUtf8();
    if (!QFileInfo::exists(fichero)
        || sqlite3_open_v2(ruta.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error_ = QStringLiteral("Cannot open the language table %1").arg(fichero);
        // sqlite3_close is called even when the open failed, because sqlite3_open_v2 can hand back
        // a handle that still needs releasing, and closing a null one does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt *st = nullptr;
    const char *sql = "select sForm, sControl, sCampo, sTraduccion from Idioma order by Id";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    QList<Fila> filas;
    while (sqlite3_step(st) == SQLITE_ROW) {
        Fila f{Texto_Columna(st, 0), Texto_Columna(st, 1), Texto_Columna(st, 2), std::nullopt};
        // Only a real NULL leaves the translation unset; an empty text counts as a translation.
        if (sqlite3_column_type(st, 3) != SQLITE_NULL)
            f.sTraduccion = Texto_Columna(st, 3);
        filas.append(f);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    Abrir_Filas(std::move(filas));
    return true;
}

void TTablaIdioma::Abrir_Filas(QList<Fila> filas)
{
    filas_ = std::move(filas);
    abierta_ = true;
    // The error is cleared only when a load succeeds.
    error_.clear();
}

void TTablaIdioma::Cerrar()
{
    filas_.clear();
    abierta_ = false;
}

QList<TTablaIdioma::Fila> TTablaIdioma::Filas(const QString &sForm) const
{
    QList<Fila> r;
    for (const Fila &f : filas_)
        if (f.sForm == sForm)
            r.append(f);
    return r;
}

std::optional<QList<TTablaIdioma::Fila>> TTablaIdioma::Leer_Fuente(const QString &fichero, QString *error)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("Cannot read %1").arg(fichero);
        return std::nullopt;
    }
    QList<Fila> filas;
    QTextStream in(&f);
    // num counts every physical line, skipped ones included, so error messages give the file's
    // real line number.
    for (int num = 1; !in.atEnd(); ++num) {
        const QString linea = in.readLine();
        // Blank or all-space lines are skipped, and only lines whose very first character is '#'
        // count as comments.
        if (linea.trimmed().isEmpty() || linea.startsWith(u'#'))
            continue;
        const QStringList c = linea.split(u'\t');
        // Any line without exactly four fields stops the whole read; a tab inside a text has to be
        // written as the escape sequence.
        if (c.size() != 4) {
            *error = QStringLiteral("%1:%2: four tab-separated columns expected").arg(fichero).arg(num);
            return std::nullopt;
        }
        Fila fila{c[0], c[1], c[2], std::nullopt};
        // "\N" is compared before decoding, so only those raw two characters mean null; the first
        // three columns are never decoded.
        if (c[3] != QStringLiteral("\\N"))
            fila.sTraduccion = Decodificar(c[3]);
        filas.append(fila);
    }
    return filas;
}

bool TTablaIdioma::Construir(const QList<Fila> &filas, const QString &destino, QString *error)
{
    const QString temporal = destino + QStringLiteral(".tmp");
    // Any temporary file left from an earlier run is removed, or sqlite3_open would reopen it and
    // the create table would fail.
    QFile::remove(temporal);
    sqlite3 *db = nullptr;
    if (sqlite3_open(temporal.toUtf8().constData(), &db) != SQLITE_OK) {
        *error = QStringLiteral("Cannot create %1").arg(temporal);
        sqlite3_close(db);
        return false;
    }
    // The schema and "begin" run in one exec, so every insert falls into a single transaction that
    // the commit below ends.
    bool ok = sqlite3_exec(db,
                           "create table Idioma (Id integer primary key, sForm text not null, "
                           "sControl text not null, sCampo text not null, sTraduccion text);"
                           "create index IndForm on Idioma (sForm, Id);"
                           "begin",
                           nullptr, nullptr, nullptr)
              == SQLITE_OK;
    sqlite3_stmt *st = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db, "insert into Idioma (sForm, sControl, sCampo, sTraduccion) values (?,?,?,?)",
                               -1, &st, nullptr)
                == SQLITE_OK;
    for (int i = 0; ok && i < filas.size(); ++i) {
        const Fila &f = filas[i];
        const QByteArray v[3] = {f.sForm.toUtf8(), f.sControl.toUtf8(), f.sCampo.toUtf8()};
        for (int c = 0; c < 3; ++c)
            sqlite3_bind_text(st, c + 1, v[c].constData(), int(v[c].size()), SQLITE_TRANSIENT);
        if (f.sTraduccion) {
            const QByteArray t = f.sTraduccion->toUtf8();
            sqlite3_bind_text(st, 4, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(st, 4);
        }
        ok = sqlite3_step(st) == SQLITE_DONE;
        // Resetting lets the one statement be reused; every parameter is bound again on the next
        // row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The message is read before the connection closes.
    if (!ok)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_close(db);
    if (ok) {
        // The destination is removed first because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(destino);
        ok = QFile::rename(temporal, destino);
        if (!ok)
            *error = QStringLiteral("Cannot write %1").arg(destino);
    }
    // The temporary file is removed on every path; after a successful rename it is already gone.
    QFile::remove(temporal);
    return ok;
}
