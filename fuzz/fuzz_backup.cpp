// Fuzzes the archive reader: any bytes as an archive and its continuation
// volumes, read by ReadInfo, the listing and a restore into a folder. Damage
// must end in an error, never in a crash, a loop or a file outside the
// target folder.

#include "EntradaFuzzBackup.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
QTemporaryDir &raiz()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kqfuzz-XXXXXX"));
    return dir;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tam)
{
    const QString base = raiz().path();
    // Relative writes land under the root too, where the check sees them.
    static const bool enRaiz = QDir().mkpath(base + QStringLiteral("/cwd")) && QDir::setCurrent(base + QStringLiteral("/cwd"));
    if (!enRaiz || !Probar_Entrada_Backup(QByteArrayView(datos, qsizetype(tam)), base))
        std::abort();
    return 0;
}
