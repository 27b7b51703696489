/*
 * Lazy loading of one module. Funcion takes the lock and calls Cargar, which tries only once and
 * keeps the outcome in intentado_ and cargado_. Each failure writes error_, which Error reads
 * under the same lock.
 */
#include "core/ModuloCargable.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
using FuncionFirma = const char *(*)();
}

TModuloCargable::TModuloCargable(const QString &nombre, const char *firma, const QString &carpeta)
    : biblioteca_(QDir(carpeta).filePath(nombre + QStringLiteral(".so"))), nombre_(nombre), firma_(firma)
{
    // Unresolved symbols fail the load here rather than a call later.
    biblioteca_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

QString TModuloCargable::Carpeta_Modulos()
{
    // The running executable itself, whatever the current folder or argv[0].
    const QString ejecutable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // KQ_RUTA_MODULOS is joined by literal concatenation, and cleanPath folds its ".." steps. If
    // the executable cannot be resolved, the folder becomes relative, and Cargar then reports the
    // module as missing.
    return QDir::cleanPath(QFileInfo(ejecutable).path() + QStringLiteral("/" KQ_RUTA_MODULOS));
}

bool TModuloCargable::Cargar()
{
    // A failed attempt is never repeated in the run. Later calls return false, and error_ keeps
    // the first reason.
    if (intentado_)
        return cargado_;
    intentado_ = true;
    // A relative name would be looked up on the library path or the current folder.
    if (!QDir::isAbsolutePath(biblioteca_.fileName()) || !QFileInfo::exists(biblioteca_.fileName())) {
        error_ = QStringLiteral("The program module %1 is missing (%2)").arg(nombre_, biblioteca_.fileName());
        return false;
    }
    if (!biblioteca_.load()) {
        error_ = QStringLiteral("The program module %1 cannot be loaded: %2").arg(nombre_, biblioteca_.errorString());
        return false;
    }
    const auto firma = reinterpret_cast<FuncionFirma>(biblioteca_.resolve("kq_firma_modulo"));
    // A module without the signature function gives an empty signature, which never equals the
    // expected one.
    const QByteArray dada = firma ? QByteArray(firma()) : QByteArray();
    if (dada != firma_) {
        error_ = QStringLiteral("The program module %1 does not match this program (%2 instead of %3): %4")
                     .arg(nombre_, dada.isEmpty() ? QStringLiteral("no signature") : QString::fromUtf8(dada),
                          QString::fromUtf8(firma_), biblioteca_.fileName());
        // The rejected library is released, so no code of a mismatched build stays mapped.
        biblioteca_.unload();
        return false;
    }
    cargado_ = true;
    return true;
}

QFunctionPointer TModuloCargable::Funcion(const char *simbolo)
{
    // The lock spans Cargar and resolve, so concurrent first calls load the module once.
    QMutexLocker bloqueo(&mutex_);
    if (!Cargar())
        return nullptr;
    const QFunctionPointer f = biblioteca_.resolve(simbolo);
    if (!f)
        error_ = QStringLiteral("The program module %1 lacks the entry point %2").arg(nombre_, QLatin1String(simbolo));
    return f;
}

QString TModuloCargable::Error() const
{
    QMutexLocker bloqueo(&mutex_);
    return error_;
}
