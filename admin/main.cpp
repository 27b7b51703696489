/*
 * Starts the administration program. It picks the base folder, and stops if that folder is missing
 * or another copy already holds the lock. It then makes the base folder current and runs the main
 * window until the event loop ends.
 */
#include "admin/TFormPrincipal.h"
#include "widgets/Avisos.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

// The base folder: the program's own with the argument "local", else
// "KweQuillbookMU/Servidor" under the user's local application data.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Only the first argument is checked, and case is ignored, so "LOCAL" also works.
    const bool local = argc > 1 && QString::fromLocal8Bit(argv[1]).compare(QLatin1String("local"), Qt::CaseInsensitive) == 0;
    const QString base = local ? QCoreApplication::applicationDirPath()
                               : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                     .filePath(QStringLiteral("KweQuillbookMU/Servidor"));
    if (!QDir(base).exists()) {
        Avisar(TFormPrincipal::Titulo, QStringLiteral("The following folder does not exist:\r\r%1").arg(base), 0);
        return 1;
    }
    // The lock stays held while main runs, because QLockFile unlocks when it is destroyed.
    QLockFile unico(QDir::temp().filePath(TFormPrincipal::Titulo + QStringLiteral(".lock")));
    if (!unico.tryLock()) {
        Avisar(TFormPrincipal::Titulo, QStringLiteral("The program is already running."), 2);
        // A second copy exits with 0, while a missing folder exits with 1.
        return 0;
    }
    // Done before the window is built, so relative paths opened from here on resolve under the
    // base folder.
    QDir::setCurrent(base);
    TFormPrincipal ventana(base);
    ventana.show();
    return app.exec();
}
