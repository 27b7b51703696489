/*
 * Both the session entry and the run-once entry are written through Escribir. Escribir creates the
 * autostart folder and atomically writes a fixed five-line desktop entry. The name is escaped as
 * an entry value, and the executable is first quoted as an argument and then escaped by
 * Linea_Exec.
 */
#include "services/InicioSesion.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

// Double quotes guard the reserved characters; inside them only these need a backslash.
QString Citar_Argumento(const QString &argumento)
{
    // e.g. /opt/a"b becomes "/opt/a\"b", with the surrounding quotes added.
    QString r = QStringLiteral("\"");
    for (const QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            r += u'\\';
        r += c;
    }
    return r + u'"';
}

// The general escapes of a desktop-entry string value.
QString Escapar_Valor(const QString &valor)
{
    QString r;
    for (const QChar c : valor) {
        switch (c.unicode()) {
        case u'\\': r += QStringLiteral("\\\\"); break;
        case u'\n': r += QStringLiteral("\\n"); break;
        case u'\t': r += QStringLiteral("\\t"); break;
        case u'\r': r += QStringLiteral("\\r"); break;
        default: r += c;
        }
    }
    return r;
}

} // namespace

TInicioSesion::TInicioSesion(const QString &carpeta, const QString &nombre, const QString &ejecutable)
    : carpeta_(carpeta), nombre_(nombre), ejecutable_(ejecutable)
{
}

QString TInicioSesion::Carpeta_Autostart()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString config = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg
                                                                         : QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart");
}

QString TInicioSesion::Linea_Exec(const QString &ejecutable)
{
    // "%" would start a field code.
    QString citado = Citar_Argumento(ejecutable);
    // The order matters. Quoting adds backslashes, percent signs are doubled, and then value
    // escaping doubles every backslash again. So a\b becomes "a\\b" after quoting and is stored
    // with four backslashes in the file.
    citado.replace(u'%', QStringLiteral("%%"));
    return Escapar_Valor(citado);
}

QString TInicioSesion::Fichero() const
{
    return QDir(carpeta_).filePath(nombre_ + QStringLiteral(".desktop"));
}

QString TInicioSesion::Fichero_Una_Vez() const
{
    return QDir(carpeta_).filePath(nombre_ + QStringLiteral("-runonce.desktop"));
}

bool TInicioSesion::Aplicar(int inicioProg) const
{
    if (inicioProg == 1)
        return Escribir(Fichero());
    // Deleting an entry that does not exist counts as success; only a failed removal gives false.
    return !QFile::exists(Fichero()) || QFile::remove(Fichero());
}

bool TInicioSesion::Escribir_Una_Vez() const
{
    return Escribir(Fichero_Una_Vez());
}

void TInicioSesion::Borrar_Una_Vez() const
{
    // The result is ignored; a missing run-once entry is fine.
    QFile::remove(Fichero_Una_Vez());
}

bool TInicioSesion::Escribir(const QString &fichero) const
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(carpeta_))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any previous entry in place.
    QSaveFile f(fichero);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nTerminal=false\n")
                              .arg(Escapar_Valor(nombre_), Linea_Exec(ejecutable_));
    f.write(texto.toUtf8());
    // commit reports whether both the write and the final replacement succeeded.
    return f.commit();
}
