/*
 * Writes and reads multi-volume backup archives. An archive opens with a length-prefixed title, a
 * total byte count and a file count, followed by members: each has a length-prefixed name, a DOS
 * date and a data section of zlib chunks closed by a zero length. When a volume fills, the writer
 * closes the section and writes a NEXT:DISK record naming the next numbered volume; the reader
 * follows that record and continues the same member there. A zero in place of a name ends the
 * archive. The public TBackupFile calls go through Impl, which holds the settings, counters, error
 * code and volume shared by backup, restore and listing.
 */
#include "core/backup.h"

#include "core/AtributoArchivo.h"
#include "core/FechaDos.h"
#include "core/SeccionDatos.h"
#include "core/TrozosZlib.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcBackup, "kq.backup")

const QString kListaIds = QStringLiteral("FILE:LIST");
// A member name that starts with this and carries a three-digit volume number is not a file: it is
// the record that moves reading to that volume.
const QString kCambioDisco = QStringLiteral("NEXT:DISK");
// Four bytes that open every data section, both at the start of a member's data and again after
// each volume change.
constexpr char kFirmaEc2[4] = {'E', 'C', '2', 0};
// Room left in a volume for one more chunk and the markers that close it.
constexpr qint64 kMargenVolumen = kTamTrozo + 100;
// Longest member name a reader accepts; longer ones are damage.
constexpr qint32 kMaxNombreMiembro = 32768;
// Reads and writes go through buffers of this size, not one call per chunk.
constexpr qint64 kTamBloqueEs = 256 * 1024;

// One process-wide set of hooks, used only when an instance has no handler of its own; it is
// replaced through Establecer_Avisos.
TAvisosBackup &avisos()
{
    static TAvisosBackup a;
    return a;
}

// Names are stored as UTF-8; archives from the other platform may hold
// names in a single-byte code page, which is read as Latin-1.
QString decodificar_nombre(const QByteArray &bytes)
{
    // Bytes that are not valid UTF-8 decode with replacement characters, and that is what triggers
    // the Latin-1 reading.
    QString s = QString::fromUtf8(bytes);
    if (s.contains(QChar::ReplacementCharacter))
        s = QString::fromLatin1(bytes);
    return s;
}

// Masks match as on the other platform: without regard to case, and "*.*"
// also matches names without an extension.
QStringList filtros_nombre(const QString &patron)
{
    // For "*.*" the second filter is "*", so "readme" with no dot also matches; "*.txt" stays the
    // only filter.
    if (patron.endsWith(QStringLiteral(".*")))
        return {patron, patron.chopped(2)};
    return {patron};
}

// Hands out a file's chunks: kTamTrozo bytes each, the last one shorter. A
// chunk stays valid until the next one is asked for.
class TLectorTrozos {
public:
    // The buffer holds sixteen chunks (256 KiB), so the device is read in large blocks rather than
    // once per chunk.
    explicit TLectorTrozos(QIODevice &origen) : origen_(origen), buffer_(kTamBloqueEs, Qt::Uninitialized) {}

    // Size of the next chunk (0 at the end, -1 on a read error).
    qint64 Siguiente(const char *&datos)
    {
        // A refill happens only when less than a full chunk is left and the end has not been seen;
        // after the end, the remainder comes out as the short last chunk, then 0.
        if (fin_ - inicio_ < kTamTrozo && !agotado_ && !rellenar())
            return -1;
        const qint64 n = std::min<qint64>(kTamTrozo, fin_ - inicio_);
        datos = buffer_.constData() + inicio_;
        inicio_ += n;
        return n;
    }

private:
    bool rellenar()
    {
        // The unread tail moves to the front before refilling, which is why a chunk pointer handed
        // out earlier goes stale.
        std::memmove(buffer_.data(), buffer_.constData() + inicio_, size_t(fin_ - inicio_));
        fin_ -= inicio_;
        inicio_ = 0;
        // Reads until the buffer is full, since a device may return fewer bytes than asked for; a
        // zero-byte read marks the end.
        while (fin_ < buffer_.size()) {
            const qint64 n = origen_.read(buffer_.data() + fin_, buffer_.size() - fin_);
            if (n < 0)
                return false;
            if (n == 0) {
                agotado_ = true;
                break;
            }
            fin_ += n;
        }
        return true;
    }

    QIODevice &origen_;
    QByteArray buffer_;
    // The unread bytes are buffer_[inicio_, fin_).
    qint64 inicio_ = 0;
    qint64 fin_ = 0;
    bool agotado_ = false;
};

// The target folder as an absolute path, made by hand: QDir takes a name
// starting with ":" for a resource path.
QString carpeta_absoluta(const QString &carpeta)
{
    // An empty path stays empty and an absolute one is kept; a relative "x" becomes the current
    // folder plus "/x".
    if (carpeta.isEmpty() || carpeta.startsWith(u'/'))
        return carpeta;
    return QDir::currentPath() + u'/' + carpeta;
}

struct TMiembro {
    QString ruta;      // file on disk; empty for the identity list
    QString nombre;    // stored name
};
}

// State of one TBackupFile: the settings, the counters read through the public getters, and the
// single volume file used by whichever operation is running.
struct TBackupFile::Impl {
    TBackupFile *q;
    QByteArray titulo;
    TBackupMode modo = bmAll;
    TCompressionLevel nivel = clFastest;
    TRestoreMode modoRestauracion = rmAll;
    qint32 maxSize = 0;
    bool quitarAtributo = false;
    bool rutaCompleta = false;
    bool guardarIds = false;

    // The byte count behind the progress percentage; when reading, it comes from the archive
    // header.
    qint64 total = 0;
    qint64 procesados = 0;
    // Files announced in the header, not counting the identity list.
    qint32 cuenta = 0;
    int ficheros = 0;
    bool ocupado = false;
    bool continuar = true;
    int error = 0;

    TTrozosZlib zlib;
    QFile volumen;
    QByteArray porEscribir; // written to the volume in blocks
    QString archivo;
    int numVolumen = 1;
    // The write position past which no further chunk is started in the current volume; worked out
    // in backup().
    qint64 limiteVolumen = 0;

    explicit Impl(TBackupFile *owner) : q(owner) {}

    // Resets the per-operation state; total, cuenta and the settings are left for each operation
    // to set.
    void empezar()
    {
        error = 0;
        ocupado = true;
        continuar = true;
        procesados = 0;
        ficheros = 0;
        numVolumen = 1;
    }
    // Keeps only the first error code, so the one reported is the first failure, and stops every
    // loop that checks continuar.
    void fallar(int codigo)
    {
        if (error == 0)
            error = codigo;
        continuar = false;
    }
    void terminar(bool conProgreso)
    {
        // A failed flush here still records its error before that error is reported.
        vaciar();
        volumen.close();
        if (conProgreso)
            progreso(QString(), 100);
        ocupado = false;
        if (error != 0)
            informar_error();
    }
    void informar_error()
    {
        // A handler on the instance comes first, then the global hook; only when neither is set is
        // the text logged.
        const QString texto = Texto_Error(error);
        if (q->OnError)
            q->OnError(q, error, texto);
        else if (avisos().Mostrar_Error)
            avisos().Mostrar_Error(texto);
        else
            qCWarning(lcBackup) << texto;
    }
    void progreso(const QString &nombre, TPercentage p)
    {
        // Without an OnProgress handler, nothing here can cancel the operation.
        if (q->OnProgress) {
            bool seguir = true;
            q->OnProgress(q, nombre, p, seguir);
            if (!seguir)
                continuar = false;
        }
    }
    void progreso_trozo(const QString &nombre, qint64 bytes)
    {
        procesados += bytes;
        // Events are processed once per chunk to keep the interface responsive; this is how a
        // second call can arrive while ocupado is set.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        progreso(nombre, Porcentaje(procesados, total));
    }
    bool pedir_disco(int numero)
    {
        // Without an instance handler the global hook decides; with no hook at all the answer is
        // no, and the operation stops.
        bool seguir = true;
        if (q->OnNeedDisk)
            q->OnNeedDisk(q, quint16(numero), seguir);
        else
            seguir = avisos().Pedir_Disco && avisos().Pedir_Disco(Texto_Pedir_Disco(quint16(numero)));
        if (!seguir)
            continuar = false;
        return continuar;
    }

    // ---- collecting the files ----
    void recoger(const QString &carpeta, const QString &patron, bool recursivo, const QString &excluido, QList<TMiembro> &lista, QSet<QString> &vistos)
    {
        QDir dir(carpeta);
        dir.setNameFilters(filtros_nombre(patron));
        dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        dir.setSorting(QDir::Name);
        for (const QFileInfo &e : dir.entryInfoList()) {
            if (e.isDir()) {
                if (recursivo)
                    recoger(e.absoluteFilePath(), patron, true, excluido, lista, vistos);
                continue;
            }
            // The stored name is the cleaned full path in lower case, so a file reached through
            // two masks is stored once, and the archive itself (excluido, also lowered) is never
            // collected.
            const QString ruta = QDir::cleanPath(e.absoluteFilePath());
            const QString nombre = ruta.toLower();
            if (vistos.contains(nombre) || nombre == excluido)
                continue;
            // In incremental mode, a file without the archive attribute is skipped.
            if (modo == bmIncremental && !Tiene_Atributo_Archivo(ruta))
                continue;
            vistos.insert(nombre);
            lista.append({ruta, nombre});
        }
    }
    QList<TMiembro> recoger_ficheros(const QStringList &mascaras, const QString &excluido)
    {
        QList<TMiembro> lista;
        QSet<QString> vistos;
        for (QString mascara : mascaras) {
            // Paths here hold "/" themselves: only a trailing " /s" asks to recurse.
            static const QRegularExpression subcarpetas(QStringLiteral("\\s/s\\s*$"), QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = subcarpetas.match(mascara);
            const bool recursivo = m.hasMatch();
            if (recursivo)
                mascara.truncate(m.capturedStart());
            mascara = mascara.trimmed();
            if (mascara.isEmpty())
                continue;
            const QFileInfo info(mascara);
            // The folder part is made absolute against the current folder, and the file part
            // becomes the name pattern.
            recoger(info.absolutePath(), info.fileName(), recursivo, excluido, lista, vistos);
        }
        return lista;
    }
    QByteArray lista_ids(const QList<TMiembro> &lista, qint64 &suma)
    {
        QByteArray texto;
        for (const TMiembro &m : lista) {
            const QFileInfo info(m.ruta);
            // One line per member: the stored name, a tab, the DOS date, "=", the size in bytes,
            // then CRLF.
            texto += m.nombre.toUtf8() + '\t' + QByteArray::number(Fecha_A_Dos(info.lastModified())) + '='
                + QByteArray::number(info.size()) + "\r\n";
        }
        // The list's length is added to the total, so progress also counts the list member's
        // bytes.
        suma += texto.size();
        return texto;
    }

    // ---- writing ----
    bool vaciar()
    {
        if (porEscribir.isEmpty())
            return true;
        // A short write counts as a failure; the buffer is cleared either way.
        const bool bien = volumen.write(porEscribir) == porEscribir.size();
        porEscribir.clear();
        if (!bien)
            fallar(errEscribirArchivo);
        return bien;
    }
    bool escribir(const char *datos, qint64 n)
    {
        porEscribir.append(datos, n);
        // Bytes go to the file only once kTamBloqueEs (256 KiB) has built up, so most calls do no
        // I/O.
        return porEscribir.size() < kTamBloqueEs || vaciar();
    }
    bool escribir_entero(qint32 v)
    {
        char b[4];
        qToLittleEndian<qint32>(v, b);
        return escribir(b, 4);
    }
    qint64 posicion_escritura() const
    {
        // The logical position counts the bytes still waiting in porEscribir, and the volume limit
        // is checked against it.
        return volumen.pos() + porEscribir.size();
    }
    bool escribir_texto(const QByteArray &t)
    {
        return escribir_entero(qint32(t.size())) && escribir(t.constData(), t.size());
    }
    bool abrir_volumen()
    {
        volumen.close();
        volumen.setFileName(Nombre_Volumen(archivo, numVolumen));
        porEscribir.reserve(kTamBloqueEs + kTamTrozo + 8);
        // Unbuffered, because porEscribir already gathers the writes into blocks.
        if (!volumen.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fallar(errEscribirArchivo);
            return false;
        }
        return true;
    }
    bool cambiar_volumen()
    {
        // Volume numbers have three digits, so volume 999 is the last one.
        if (numVolumen >= 999) {
            fallar(errEscribirArchivo);
            return false;
        }
        ++numVolumen;
        // The record is NEXT:DISK plus the new number padded to three digits, for example
        // NEXT:DISK002, written like a member name with its length.
        const QByteArray registro = (kCambioDisco + QStringLiteral("%1").arg(numVolumen, 3, 10, QChar(u'0'))).toLatin1();
        if (!escribir_texto(registro) || !vaciar())
            return false;
        volumen.close();
        // Any error left on the file after closing counts as a write failure.
        if (volumen.error() != QFileDevice::NoError) {
            fallar(errEscribirArchivo);
            return false;
        }
        // The new volume opens with the section signature, so the member's data continues as a
        // fresh data section.
        return pedir_disco(numVolumen) && abrir_volumen() && escribir(kFirmaEc2, 4);
    }
    bool volumen_lleno() const
    {
        // With maxSize 0 the archive is one volume of any size.
        return maxSize != 0 && posicion_escritura() >= limiteVolumen;
    }
    // One file's data: data sections over as many volumes as it needs.
    void escribir_datos(QIODevice &origen, const QString &nombre)
    {
        if (!escribir(kFirmaEc2, 4))
            return;
        TLectorTrozos trozos(origen);
        const char *entrada = nullptr;
        qint64 pendiente = 0;
        const int nivelZlib = Nivel_Zlib(nivel);
        while (continuar) {
            if (pendiente == 0) {
                pendiente = trozos.Siguiente(entrada);
                if (pendiente < 0) {
                    fallar(errLeerFichero);
                    return;
                }
                if (pendiente == 0)
                    break;
            }
            if (volumen_lleno()) {
                // A volume that cannot take one chunk would never end.
                if (posicion_escritura() <= 4) {
                    fallar(errEscribirArchivo);
                    return;
                }
                // The zero length closes the current data section before the NEXT:DISK record;
                // continue re-checks the limit on the new volume before the pending chunk is
                // written.
                if (!escribir_entero(0) || !cambiar_volumen())
                    return;
                continue;
            }
            qint32 longitud;
            const char *datos;
            if (!zlib.Comprimir(entrada, int(pendiente), nivelZlib, longitud, datos)) {
                fallar(errCompresion);
                return;
            }
            // A negative length means the chunk is stored raw, so its absolute value is the
            // payload size.
            if (!escribir_entero(longitud) || !escribir(datos, qAbs(longitud)))
                return;
            // Progress counts uncompressed bytes, which matches total as a sum of file sizes.
            progreso_trozo(nombre, pendiente);
            pendiente = 0;
        }
        // A cancelled or failed member gets no closing zero; the caller writes nothing further.
        if (continuar)
            escribir_entero(0);
    }
    void guardar_miembro(const TMiembro &m, const QByteArray &listaIds)
    {
        QBuffer buffer;
        QFile fichero;
        QIODevice *origen = &buffer;
        qint32 fecha;
        // An empty path marks the identity list, which is read from memory and dated now.
        if (m.ruta.isEmpty()) {
            buffer.setData(listaIds);
            buffer.open(QIODevice::ReadOnly);
            fecha = Fecha_A_Dos(QDateTime::currentDateTime());
        } else {
            fichero.setFileName(m.ruta);
            if (!fichero.exists())
                return; // vanished since it was collected
            if (!fichero.open(QIODevice::ReadOnly)) {
                fallar(errLeerFichero);
                return;
            }
            origen = &fichero;
            fecha = Fecha_Dos_Fichero(m.ruta);
        }
        if (!escribir_texto(m.nombre.toUtf8()) || !escribir_entero(fecha))
            return;
        escribir_datos(*origen, m.nombre);
        // The identity list is not counted as a file, and a member that failed or was cancelled is
        // neither counted nor has its archive attribute cleared.
        if (!continuar || m.ruta.isEmpty())
            return;
        ++ficheros;
        if (quitarAtributo)
            Quitar_Atributo_Archivo(m.ruta);
    }
    bool backup(const QStringList &mascaras, const QString &destino)
    {
        empezar();
        archivo = QFileInfo(destino).absoluteFilePath();
        // The archive's own path is excluded in the same lowered form used for stored names.
        QList<TMiembro> lista = recoger_ficheros(mascaras, QDir::cleanPath(archivo).toLower());
        progreso(QString(), 0);
        total = 0;
        // Sizes are taken before writing; a file that cannot be opened adds nothing to the total.
        for (const TMiembro &m : lista) {
            QFile f(m.ruta);
            if (f.open(QIODevice::ReadOnly))
                total += f.size();
        }
        // The header counts only real files, taken before the identity list is put in front.
        const qint32 numFicheros = qint32(lista.size());
        QByteArray listaIds;
        if (guardarIds) {
            listaIds = lista_ids(lista, total);
            // The identity list is stored first, so a reader finds it right after the header.
            lista.prepend({QString(), kListaIds});
        }
        // A chunk never starts where it, the next member's header and the
        // closing markers would not fit in the volume.
        qsizetype nombreMax = 0;
        for (const TMiembro &m : lista)
            nombreMax = std::max(nombreMax, m.nombre.toUtf8().size());
        // With maxSize 1,000,000 and a longest name of 40 bytes: 1,000,000 - 16,484 - 52 =
        // 983,464. With maxSize 0 the limit is negative but goes unused.
        limiteVolumen = maxSize - kMargenVolumen - (nombreMax + 12);
        cuenta = numFicheros;
        bool bien = abrir_volumen() && escribir_texto(titulo)
            && escribir_entero(qint32(std::min<qint64>(total, std::numeric_limits<qint32>::max())))
            && escribir_entero(numFicheros);
        for (int i = 0; bien && continuar && i < lista.size(); ++i)
            guardar_miembro(lista[i], listaIds);
        // This zero is the end-of-archive marker that leer_nombre stops at.
        bien = bien && continuar && escribir_entero(0);
        bien = bien && vaciar();
        bien = bien && error == 0;
        terminar(true);
        return bien;
    }

    // ---- reading ----
    bool abrir_lectura(const QString &ruta)
    {
        volumen.close();
        volumen.setFileName(ruta);
        return volumen.open(QIODevice::ReadOnly);
    }
    bool leer_cabecera(QByteArray &tit)
    {
        qint32 l, t, c;
        // A title length beyond the file's size is taken as damage rather than allocated.
        if (!Leer_Entero(volumen, l) || l < 0 || l > volumen.size() - 4)
            return false;
        tit.resize(l);
        if (!Leer_Exacto(volumen, tit.data(), l) || !Leer_Entero(volumen, t) || !Leer_Entero(volumen, c))
            return false;
        total = t;
        cuenta = c;
        return true;
    }
    // The next member name; false at the end marker or on damage.
    bool leer_nombre(QString &nombre)
    {
        qint32 n;
        if (!Leer_Entero(volumen, n)) {
            fallar(errTipoArchivo);
            return false;
        }
        // A zero length is the archive's end marker: a normal stop that sets no error.
        if (n == 0)
            return false;
        // Negative or over-long lengths are rejected before allocation, so a damaged length cannot
        // request a huge buffer.
        if (n < 0 || n > kMaxNombreMiembro) {
            fallar(errTipoArchivo);
            return false;
        }
        QByteArray bytes(n, Qt::Uninitialized);
        if (!Leer_Exacto(volumen, bytes.data(), n)) {
            fallar(errTipoArchivo);
            return false;
        }
        nombre = decodificar_nombre(bytes);
        return true;
    }
    bool seccion(const TReceptorSeccion *receptor)
    {
        switch (Leer_Seccion(volumen, zlib, receptor)) {
        case TResultadoSeccion::Bien:
            return true;
        case TResultadoSeccion::Danada:
            fallar(errTipoArchivo);
            return false;
        case TResultadoSeccion::Compresion:
            fallar(errCompresion);
            return false;
        // No error code is set here: the receivers in this file either set one themselves or pass
        // on the cancel flag.
        case TResultadoSeccion::Detenida:
            return false;
        }
        return false;
    }
    bool siguiente_volumen(const QString &registro)
    {
        bool ok = false;
        // The three digits after NEXT:DISK name the volume: NEXT:DISK002 opens volume 2. A number
        // below 2 cannot follow volume 1.
        const int num = registro.mid(kCambioDisco.size(), 3).toInt(&ok);
        if (!ok || num < 2) {
            fallar(errTipoArchivo);
            return false;
        }
        volumen.close();
        const QString ruta = Nombre_Volumen(archivo, num);
        // The user is asked again until the volume's file appears or the request is refused.
        while (!QFileInfo::exists(ruta)) {
            if (!pedir_disco(num))
                return false;
        }
        if (!abrir_lectura(ruta)) {
            fallar(errLeerArchivo);
            return false;
        }
        return true;
    }
    // A file being restored, written in blocks.
    struct TDestino {
        QFile fichero;
        QByteArray porEscribir;
        qint32 fecha = 0;

        bool escribir(const char *datos, int n)
        {
            porEscribir.append(datos, n);
            return porEscribir.size() < kTamBloqueEs || vaciar();
        }
        bool vaciar()
        {
            const bool bien = porEscribir.isEmpty() || fichero.write(porEscribir) == porEscribir.size();
            porEscribir.clear();
            return bien;
        }
    };
    void cerrar_destino(TDestino &destino)
    {
        // Nothing to do when no target is open, as after a skipped member.
        if (!destino.fichero.isOpen())
            return;
        if (!destino.vaciar())
            fallar(errLeerFichero);
        destino.fichero.close();
        if (destino.fichero.error() != QFileDevice::NoError)
            fallar(errLeerFichero);
        // The date is set after closing, so the last write does not change it again.
        Poner_Fecha_Dos_Fichero(destino.fichero.fileName(), destino.fecha);
    }
    bool decidir(const QString &nombre, qint32 fecha, const QString &carpeta, QString &destino)
    {
        // The identity list is never restored as a file.
        if (nombre == kListaIds)
            return false;
        destino = Ruta_Destino(carpeta, nombre, rutaCompleta);
        if (destino.isEmpty()) {
            fallar(errTipoArchivo); // a name that would leave the target folder
            return false;
        }
        const QFileInfo info(destino);
        // The restore mode, whether the target exists, and the two dates give the default answer,
        // which OnRestoreFile may change.
        bool restaurar = Decidir_Restauracion(modoRestauracion, info.exists(), Fecha_Dos_Fichero(destino), fecha);
        if (q->OnRestoreFile)
            q->OnRestoreFile(q, destino, fecha, restaurar);
        return restaurar;
    }
    bool abrir_destino(TDestino &destino, const QString &ruta, qint32 fecha)
    {
        const QString carpeta = QFileInfo(ruta).absolutePath();
        // A folder that cannot be created skips the file with no error, unlike a file that cannot
        // be opened.
        QDir().mkpath(carpeta);
        if (!QFileInfo(carpeta).isDir())
            return false; // skipped, the restore goes on
        destino.fichero.setFileName(ruta);
        destino.fecha = fecha;
        if (!destino.fichero.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fallar(errLeerFichero);
            return false;
        }
        // Counted when opened, so a file whose data later fails still counts.
        ++ficheros;
        return true;
    }
    bool restore(const QString &origen, const QString &carpetaDestino)
    {
        if (!QFileInfo::exists(origen))
            return false;
        empezar();
        archivo = QFileInfo(origen).absoluteFilePath();
        QByteArray tit;
        if (!abrir_lectura(archivo) || !leer_cabecera(tit)) {
            fallar(errLeerArchivo);
            terminar(false);
            return false;
        }
        const QString carpeta = carpeta_absoluta(carpetaDestino);
        TDestino destino;
        // Each inflated chunk goes to the open target; progress goes through the same per-chunk
        // hook as backup, measured against the header's total.
        const TReceptorSeccion receptor = [&](const char *datos, int n) {
            if (!destino.escribir(datos, n)) {
                fallar(errLeerFichero);
                return false;
            }
            progreso_trozo(destino.fichero.fileName(), n);
            return continuar;
        };
        QString nombre;
        while (continuar && leer_nombre(nombre)) {
            if (nombre.startsWith(kCambioDisco)) {
                // A volume change continues the current member: the next section goes to the same
                // target if one is open, and is read without a receiver otherwise.
                if (siguiente_volumen(nombre))
                    seccion(destino.fichero.isOpen() ? &receptor : nullptr);
                continue;
            }
            // A new member name closes the previous target, which flushes it and sets its date.
            cerrar_destino(destino);
            qint32 fecha;
            if (!Leer_Entero(volumen, fecha)) {
                fallar(errTipoArchivo);
                break;
            }
            QString ruta;
            // A member that is not restored still has its section read, with no receiver, so
            // reading stays in step with the stream.
            const bool escribe = decidir(nombre, fecha, carpeta, ruta) && abrir_destino(destino, ruta, fecha);
            if (continuar)
                seccion(escribe ? &receptor : nullptr);
        }
        cerrar_destino(destino);
        terminar(true);
        return error == 0 && continuar;
    }
    QByteArray read_info(const QString &origen, QStringList *lista)
    {
        empezar();
        archivo = QFileInfo(origen).absoluteFilePath();
        QByteArray tit;
        if (!abrir_lectura(archivo))
            fallar(errLeerArchivo);
        else if (!leer_cabecera(tit))
            fallar(errTipoArchivo);
        else if (lista)
            leer_lista_ids(*lista);
        terminar(false);
        return tit;
    }
    bool leer_contenido(const QString &origen, QList<TEntradaBackup> &entradas)
    {
        entradas.clear();
        if (!QFileInfo::exists(origen))
            return false;
        empezar();
        archivo = QFileInfo(origen).absoluteFilePath();
        QByteArray tit;
        if (!abrir_lectura(archivo) || !leer_cabecera(tit)) {
            fallar(errLeerArchivo);
            terminar(false);
            return false;
        }
        // Sizes are summed from each member's inflated bytes; the archive stores no size for a
        // member.
        const TReceptorSeccion contar = [&](const char *, int n) {
            entradas.last().tamano += n;
            return true;
        };
        QString nombre;
        while (continuar && leer_nombre(nombre)) {
            qint32 fecha = 0;
            if (!nombre.startsWith(kCambioDisco)) {
                if (!Leer_Entero(volumen, fecha)) {
                    fallar(errTipoArchivo);
                    break;
                }
                entradas.append({nombre, fecha, 0});
            } else if (!siguiente_volumen(nombre) || entradas.isEmpty()) {
                fallar(errTipoArchivo);
                break;
            }
            seccion(&contar);
        }
        terminar(false);
        return error == 0 && continuar;
    }
    void leer_lista_ids(QStringList &lista)
    {
        lista.clear();
        QString nombre;
        qint32 fecha;
        // Without an identity list, the position is put back so the first member can be read
        // normally.
        const qint64 inicio = volumen.pos();
        if (!leer_nombre(nombre) || nombre != kListaIds) {
            volumen.seek(inicio);
            return;
        }
        QByteArray texto;
        const TReceptorSeccion receptor = [&](const char *datos, int n) {
            texto.append(datos, n);
            return true;
        };
        if (!Leer_Entero(volumen, fecha) || !seccion(&receptor)) {
            fallar(errTipoArchivo);
            return;
        }
        // Lines end in CRLF; each kept line is the whole "name, tab, date=size" text.
        for (const QByteArray &linea : texto.split('\n')) {
            const QByteArray l = linea.endsWith('\r') ? linea.chopped(1) : linea;
            if (!l.isEmpty())
                lista << decodificar_nombre(l);
        }
    }
};

TBackupFile::TBackupFile() : d(std::make_unique<Impl>(this)) {}
TBackupFile::~TBackupFile() = default;

QByteArray TBackupFile::BackupTitle() const { return d->titulo; }
void TBackupFile::setBackupTitle(const QByteArray &titulo) { d->titulo = titulo; }
TBackupMode TBackupFile::BackupMode() const { return d->modo; }
void TBackupFile::setBackupMode(TBackupMode modo)
{
    d->modo = modo;
    // Incremental mode also turns on clearing the archive attribute, so the next incremental run
    // skips the files saved now; choosing another mode does not turn it off.
    if (modo == bmIncremental)
        d->quitarAtributo = true;
}
TCompressionLevel TBackupFile::CompressionLevel() const { return d->nivel; }
void TBackupFile::setCompressionLevel(TCompressionLevel nivel) { d->nivel = nivel; }
TRestoreMode TBackupFile::RestoreMode() const { return d->modoRestauracion; }
void TBackupFile::setRestoreMode(TRestoreMode modo) { d->modoRestauracion = modo; }
qint32 TBackupFile::MaxSize() const { return d->maxSize; }
// A negative size becomes 0, which means no volume limit.
void TBackupFile::setMaxSize(qint32 bytes) { d->maxSize = std::max(bytes, 0); }
bool TBackupFile::SetArchiveFlag() const { return d->quitarAtributo; }
void TBackupFile::setSetArchiveFlag(bool activo) { d->quitarAtributo = activo; }
bool TBackupFile::RestoreFullPath() const { return d->rutaCompleta; }
void TBackupFile::setRestoreFullPath(bool activo) { d->rutaCompleta = activo; }
bool TBackupFile::SaveFileID() const { return d->guardarIds; }
void TBackupFile::setSaveFileID(bool activo) { d->guardarIds = activo; }

// Events let the user interface run, which could start a second operation on
// the same instance: it is refused while one is busy.
bool TBackupFile::Backup(const QStringList &mascaras, const QString &archivo)
{
    return !d->ocupado && d->backup(mascaras, archivo);
}

bool TBackupFile::Restore(const QString &archivo, const QString &carpeta)
{
    return !d->ocupado && d->restore(archivo, carpeta);
}

bool TBackupFile::Leer_Contenido(const QString &archivo, QList<TEntradaBackup> &entradas)
{
    return !d->ocupado && d->leer_contenido(archivo, entradas);
}

QByteArray TBackupFile::ReadInfo(const QString &archivo, QStringList *lista)
{
    return d->ocupado ? QByteArray() : d->read_info(archivo, lista);
}

bool TBackupFile::Busy() const { return d->ocupado; }
qint64 TBackupFile::Total() const { return d->total; }
qint32 TBackupFile::Count() const { return d->cuenta; }
int TBackupFile::FilesProcessed() const { return d->ficheros; }
int TBackupFile::LastError() const { return d->error; }

QString TBackupFile::Texto_Error(int codigo)
{
    switch (codigo) {
    case errLeerFichero:
        return QStringLiteral("Cannot read file");
    case errLeerArchivo:
        return QStringLiteral("Cannot read archive");
    case errEscribirArchivo:
        return QStringLiteral("Cannot write to archive");
    case errTipoArchivo:
        return QStringLiteral("Invalid archive type");
    case errCompresion:
        return QStringLiteral("Compression error");
    case errFicheroIds:
        return QStringLiteral("Cannot create temporary file to save the file IDs");
    }
    // Unknown codes, including 0, give an empty text.
    return {};
}

void TBackupFile::Establecer_Avisos(TAvisosBackup nuevos)
{
    avisos() = std::move(nuevos);
}

QString TBackupFile::Texto_Pedir_Disco(quint16 disco)
{
    return QStringLiteral("Please insert disk %1 and click OK to continue.").arg(disco);
}

int Nivel_Zlib(TCompressionLevel nivel)
{
    switch (nivel) {
    case clFastest:
        return Z_BEST_SPEED;
    case clNone:
        return Z_NO_COMPRESSION;
    case clDefault:
        return Z_DEFAULT_COMPRESSION;
    case clMax:
        return Z_BEST_COMPRESSION;
    }
    // A value outside the enum falls back to the fastest level.
    return Z_BEST_SPEED;
}

QString Nombre_Volumen(const QString &archivo, int volumen)
{
    if (volumen <= 1)
        return archivo;
    const QFileInfo info(archivo);
    const QString base = info.suffix().isEmpty() ? archivo : archivo.left(archivo.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".%1").arg(volumen, 3, 10, QChar(u'0'));
}

TPercentage Porcentaje(qint64 hecho, qint64 total)
{
    if (total <= 0 || hecho <= 0)
        return 0;
    if (hecho >= total)
        return 100;
    // Below this bound, hecho*100 cannot overflow; above it, the total is divided first. Hecho 50
    // with total 200 gives 25.
    constexpr qint64 kSinDesborde = std::numeric_limits<qint64>::max() / 100;
    return TPercentage(hecho < kSinDesborde ? hecho * 100 / total : hecho / (total / 100));
}
