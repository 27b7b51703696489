/*
 * Runs TBackupFile's backup, restore, listing and header reading over archives that may span
 * several volume files. An archive is a header (title, total bytes, file count) followed by
 * members. Each member is a Windows-1252 name, a packed date and a data section, and a zero name
 * length ends the archive. A "NEXT:DISK" record with three digits carries the current member's
 * data on into the next volume. Backup compresses batches through TCompresorParalelo and writes
 * through one block writer, while reads use Leer_Seccion with receivers that write, count or
 * collect. Every operation starts with empezar and ends with terminar.
 */
#include "formats/archive/backup.h"

#include "core/CanalAvisos.h"
#include "core/Cp1252.h"
#include "formats/archive/AtributoArchivo.h"
#include "formats/archive/CompresorParalelo.h"
#include "formats/archive/EscritorBloques.h"
#include "formats/archive/FechaDos.h"
#include "formats/archive/SeccionDatos.h"
#include "formats/archive/TrozosZlib.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace {
// Stored name of the identity-list member, which is written first when guardarIds is set and never
// restored as a file.
const QString kListaIds = QStringLiteral("FILE:LIST");
// Prefix of the record that closes a volume in the middle of a member; its three digits name the
// next volume.
const QString kCambioDisco = QStringLiteral("NEXT:DISK");
// Signature of every data section written here, with the 0 that Leer_Seccion requires as the
// fourth byte.
constexpr char kFirmaEc2[4] = {'E', 'C', '2', 0};
// Room left in a volume for one more chunk and the markers that close it.
constexpr qint64 kMargenVolumen = kTamTrozo + 100;
// Longest member name a reader accepts; longer ones are damage.
constexpr qint32 kMaxNombreMiembro = 32768;
// Chunks each compressing thread gets per batch.
constexpr int kTrozosPorHilo = 16;
// Window events run at most this often while chunks are processed.
constexpr qint64 kMsEntreEventos = 15;

TAvisosBackup &avisos()
{
    // One set of prompt callbacks is shared by all instances, and Establecer_Avisos replaces it.
    static TAvisosBackup a;
    return a;
}

// Masks match as on the other platform: without regard to case, and "*.*"
// also matches names without an extension.
QStringList filtros_nombre(const QString &patron)
{
    // For example, "*.*" gives the filters "*.*" and "*", so "LEEME" matches too.
    if (patron.endsWith(QStringLiteral(".*")))
        return {patron, patron.chopped(2)};
    return {patron};
}

// Reads until `n` bytes are in or the device ends; -1 on a read error.
qint64 leer_lleno(QIODevice &origen, char *datos, qint64 n)
{
    qint64 hecho = 0;
    while (hecho < n) {
        const qint64 r = origen.read(datos + hecho, n - hecho);
        if (r < 0)
            return -1;
        // A short read does not end the loop; only a read of 0 does, and a result below n tells
        // the caller the device ended.
        if (r == 0)
            break;
        hecho += r;
    }
    return hecho;
}

// The target folder as an absolute path, made by hand: QDir takes a name
// starting with ":" for a resource path.
QString carpeta_absoluta(const QString &carpeta)
{
    // An empty folder stays empty, which Ruta_Destino takes as restoring to the stored paths
    // themselves.
    if (carpeta.isEmpty() || carpeta.startsWith(u'/'))
        return carpeta;
    return QDir::currentPath() + u'/' + carpeta;
}

// "NEXT:DISK" and three digits: the volume it names, or 0.
int volumen_de_registro(const QString &registro)
{
    // Any other length is not a switch record and gives 0, which never equals a next volume
    // number.
    if (registro.size() != kCambioDisco.size() + 3)
        return 0;
    int num = 0;
    for (QChar c : registro.mid(kCambioDisco.size())) {
        if (c < u'0' || c > u'9')
            return 0;
        // For example, "NEXT:DISK007" gives 7.
        num = num * 10 + c.digitValue();
    }
    return num;
}

struct TMiembro {
    QString ruta;      // file on disk; empty for the identity list
    QString nombre;    // stored name
};

// A member being restored: written to a file of its own beside the target
// and renamed over the target once its data was read whole. The rename also
// replaces a symbolic link of that name instead of writing through it.
class TDestino {
public:
    bool Abierto() const { return fichero_.isOpen(); }
    QString Nombre() const { return ruta_; }

    bool Abrir(const QString &ruta, qint32 fecha)
    {
        // The temporary name is "." + the target's name + ".kq" + a random base-36 number, in the
        // target's own folder so the final rename stays in that folder.
        ruta_ = ruta;
        fecha_ = fecha;
        const QFileInfo destino(ruta);
        const QString base = destino.absolutePath() + QStringLiteral("/.") + destino.fileName() + QStringLiteral(".kq");
        // A new name each time: opening it never follows a link that is there.
        bool abierto = false;
        // Up to 16 names are tried. A failure on a name that does not exist, such as no
        // permission, ends at once, while a name held by a file or a dangling link moves on to the
        // next.
        for (int intento = 0; intento < 16 && !abierto; ++intento) {
            fichero_.setFileName(base + QString::number(QRandomGenerator::global()->generate(), 36));
            abierto = fichero_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
            if (!abierto && !QFileInfo(fichero_.fileName()).isSymLink() && !fichero_.exists())
                return false;
        }
        if (!abierto)
            return false;
        // A file replaced keeps its permissions, as one written in place would.
        if (destino.isFile() && !destino.isSymLink())
            fichero_.setPermissions(destino.permissions());
        // From here on, writes gather in the block writer; nothing reaches the file until a block
        // fills or Confirmar flushes.
        escritor_.Poner_Dispositivo(&fichero_);
        return true;
    }
    bool Escribir(const char *datos, int n) { return escritor_.Escribir(datos, n); }
    // Renames the written file over the target; false when that fails.
    bool Confirmar()
    {
        bool bien = escritor_.Vaciar();
        fichero_.close();
        bien = bien && fichero_.error() == QFileDevice::NoError;
        // The stored date goes on the written file before the rename, so the target ends up
        // carrying it.
        Poner_Fecha_Dos_Fichero(fichero_.fileName(), fecha_);
        std::error_code ec;
        if (bien)
            std::filesystem::rename(QFile::encodeName(fichero_.fileName()).toStdString(),
                                    QFile::encodeName(ruta_).toStdString(), ec);
        // On any failure, the temporary file is removed and an existing target is left as it was.
        if (!bien || ec)
            fichero_.remove();
        return bien && !ec;
    }
    void Descartar()
    {
        // Pending bytes are dropped first so nothing more is written to a file about to be
        // removed.
        escritor_.Descartar();
        fichero_.close();
        fichero_.remove();
    }

private:
    QFile fichero_;
    TEscritorBloques escritor_;
    QString ruta_;
    qint32 fecha_ = 0;
};
}

// State shared by every operation. The public methods only check ocupado and forward here, so one
// operation runs at a time.
struct TBackupFile::Impl {
    TBackupFile *q;
    QByteArray titulo;
    TBackupMode modo = bmAll;
    TCompressionLevel nivel = clFastest;
    TRestoreMode modoRestauracion = rmAll;
    // 0 means one volume with no size limit.
    qint32 maxSize = 0;
    bool quitarAtributo = false;
    bool rutaCompleta = false;
    bool guardarIds = false;
    int hilos = std::max(QThread::idealThreadCount(), 1);

    // Total bytes of all members: on backup, the summed file sizes plus the identity list; on
    // reading, the header's value. Progress is measured against it.
    qint64 total = 0;
    qint64 procesados = 0;
    // File count from the header; the identity list is not included.
    qint32 cuenta = 0;
    int ficheros = 0;
    bool ocupado = false;
    // Cleared by any failure, by a progress handler asking to stop, or by a refused disk. Every
    // loop checks it.
    bool continuar = true;
    int error = 0;

    TTrozosZlib zlib;
    QFile volumen;
    // Block writer for the current output volume; every backup write passes through it.
    TEscritorBloques porEscribir;
    QString archivo;
    int numVolumen = 1;
    // Position past which no new chunk starts; backup derives it from maxSize.
    qint64 limiteVolumen = 0;
    QElapsedTimer desdeEventos;

    explicit Impl(TBackupFile *owner) : q(owner) {}

    void empezar()
    {
        // Resets per-operation state; total and cuenta are set later by each operation.
        error = 0;
        ocupado = true;
        continuar = true;
        procesados = 0;
        ficheros = 0;
        numVolumen = 1;
        desdeEventos.start();
    }
    void fallar(int codigo)
    {
        // The first code wins, so later failures that follow from it do not hide it.
        if (error == 0)
            error = codigo;
        continuar = false;
    }
    void terminar(bool conProgreso)
    {
        // On reads nothing is pending, so this flush writes nothing.
        vaciar();
        volumen.close();
        // The final 100% is reported only when the caller asks for it; reads end without it.
        if (conProgreso)
            progreso(QString(), 100);
        ocupado = false;
        if (error != 0)
            informar_error();
    }
    void informar_error()
    {
        const QString texto = Texto_Error(error);
        // The owner's handler takes the report; otherwise it goes to the shared notice channel.
        if (q->OnError)
            q->OnError(q, error, texto);
        else
            TCanalAvisos::Avisar(QString(), texto, 0);
    }
    void avisar(const QString &texto)
    {
        if (q->OnWarning)
            q->OnWarning(q, texto);
        else
            TCanalAvisos::Avisar(QString(), texto, 2);
    }
    void progreso(const QString &nombre, TPercentage p)
    {
        if (q->OnProgress) {
            bool seguir = true;
            q->OnProgress(q, nombre, p, seguir);
            // A handler that clears seguir stops the operation at its next check of continuar.
            if (!seguir)
                continuar = false;
        }
    }
    // Pending window events run only when an event loop is there to have
    // them, and not more often than a screen refreshes.
    void procesar_eventos()
    {
        if (desdeEventos.elapsed() < kMsEntreEventos || !QCoreApplication::instance()
            || QThread::currentThread()->loopLevel() == 0)
            return;
        QCoreApplication::processEvents();
        desdeEventos.restart();
    }
    void progreso_trozo(const QString &nombre, qint64 bytes)
    {
        procesados += bytes;
        procesar_eventos();
        // For example, 50 MB processed of 200 MB gives 25%.
        progreso(nombre, Porcentaje(procesados, total));
    }
    bool pedir_disco(int numero)
    {
        bool seguir = true;
        if (q->OnNeedDisk)
            q->OnNeedDisk(q, quint16(numero), seguir);
        else
            seguir = avisos().Pedir_Disco && avisos().Pedir_Disco(Texto_Pedir_Disco(quint16(numero)));
        if (!seguir)
            continuar = false;
        // Gives continuar rather than seguir, so an earlier stop also counts as a refusal.
        return continuar;
    }

    // ---- collecting the files ----
    void recoger(const QString &carpeta, const QString &patron, bool recursivo, const QString &excluido, QList<TMiembro> &lista, QSet<QString> &vistos)
    {
        // The name filters also apply to folders, so when recursing, only subfolders matching the
        // mask are entered.
        QDir dir(carpeta);
        dir.setNameFilters(filtros_nombre(patron));
        dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Sorted by name, so members appear in a fixed order.
        dir.setSorting(QDir::Name);
        for (const QFileInfo &e : dir.entryInfoList()) {
            if (e.isDir()) {
                if (recursivo)
                    recoger(e.absoluteFilePath(), patron, true, excluido, lista, vistos);
                continue;
            }
            const QString ruta = QDir::cleanPath(e.absoluteFilePath());
            // Stored names are the lower-case cleaned absolute paths. The same form detects
            // duplicates across masks and the archive itself.
            const QString nombre = ruta.toLower();
            if (vistos.contains(nombre) || nombre == excluido)
                continue;
            // An incremental backup takes only the files for which Tiene_Atributo_Archivo holds.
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
            // The mask's folder is resolved against the current folder, and its file part becomes
            // the name filter.
            recoger(info.absolutePath(), info.fileName(), recursivo, excluido, lista, vistos);
        }
        return lista;
    }
    QByteArray lista_ids(const QList<TMiembro> &lista, qint64 &suma)
    {
        QByteArray texto;
        for (const TMiembro &m : lista) {
            const QFileInfo info(m.ruta);
            // One line per file: stored name, tab, packed date, "=", size in bytes, CRLF.
            texto += Texto_A_Cp1252(m.nombre) + '\t' + QByteArray::number(Fecha_A_Dos(info.lastModified())) + '='
                + QByteArray::number(info.size()) + "\r\n";
        }
        // The list's own bytes join the total, because it is compressed and reported as progress
        // like a file.
        suma += texto.size();
        return texto;
    }

    // ---- writing ----
    bool vaciar()
    {
        if (porEscribir.Vaciar())
            return true;
        // Each write helper records errEscribirArchivo and stops the operation on failure, so
        // callers just chain them with &&.
        fallar(errEscribirArchivo);
        return false;
    }
    bool escribir(const char *datos, qint64 n)
    {
        if (porEscribir.Escribir(datos, n))
            return true;
        fallar(errEscribirArchivo);
        return false;
    }
    bool escribir_entero(qint32 v)
    {
        if (porEscribir.Escribir_Entero(v))
            return true;
        fallar(errEscribirArchivo);
        return false;
    }
    bool escribir_texto(const QByteArray &t)
    {
        return escribir_entero(qint32(t.size())) && escribir(t.constData(), t.size());
    }
    bool abrir_volumen()
    {
        volumen.close();
        // Volume 1 is the archive's own name; later ones swap the extension for three digits.
        volumen.setFileName(Nombre_Volumen(archivo, numVolumen));
        porEscribir.Poner_Dispositivo(&volumen);
        // Unbuffered, because porEscribir already hands over whole blocks.
        if (!volumen.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            fallar(errEscribirArchivo);
            return false;
        }
        return true;
    }
    bool cambiar_volumen()
    {
        // Volumes are named with three digits, so 999 is the last.
        if (numVolumen >= 999) {
            fallar(errEscribirArchivo);
            return false;
        }
        ++numVolumen;
        // For example, moving to the second volume writes "NEXT:DISK002" as the last record of the
        // first.
        const QByteArray registro = (kCambioDisco + QStringLiteral("%1").arg(numVolumen, 3, 10, QChar(u'0'))).toLatin1();
        if (!escribir_texto(registro) || !vaciar())
            return false;
        volumen.close();
        // An error during the close is caught before the next disk is asked for.
        if (volumen.error() != QFileDevice::NoError) {
            fallar(errEscribirArchivo);
            return false;
        }
        // The new volume begins with a fresh EC2 section for the rest of the member's data, which
        // the reader takes up after the switch record.
        return pedir_disco(numVolumen) && abrir_volumen() && escribir(kFirmaEc2, 4);
    }
    bool volumen_lleno() const
    {
        // Pending bytes count too, so the limit is checked against where the next chunk would
        // start.
        return maxSize != 0 && porEscribir.Posicion() >= limiteVolumen;
    }
    // One compressed chunk into the archive, after a volume switch when the
    // volume is full; false when the data section must stop.
    bool escribir_trozo(const TCompresorParalelo::TTrozo &t, const QString &nombre)
    {
        while (volumen_lleno()) {
            // A volume that cannot take one chunk would never end.
            if (porEscribir.Posicion() <= 4) {
                fallar(errEscribirArchivo);
                return false;
            }
            // The 0 ends this volume's section, so the reader meets the switch record where it
            // expects the next name.
            if (!escribir_entero(0) || !cambiar_volumen())
                return false;
        }
        // The length field's sign tells stored from compressed; Carga picks the matching bytes,
        // and qAbs gives their count.
        if (!escribir_entero(t.longitud) || !escribir(t.Carga(), qAbs(t.longitud)))
            return false;
        // Progress counts uncompressed bytes, in line with the file sizes summed in total.
        progreso_trozo(nombre, t.n);
        return continuar;
    }
    // One file's data: data sections over as many volumes as it needs. The
    // chunks are read and compressed a batch at a time and written in order.
    void escribir_datos(QIODevice &origen, const QString &nombre, TCompresorParalelo &compresor,
                        std::vector<TCompresorParalelo::TTrozo> &lote, std::vector<char> &entrada)
    {
        if (!escribir(kFirmaEc2, 4))
            return;
        const int nivelZlib = Nivel_Zlib(nivel);
        bool fin = false;
        while (continuar && !fin) {
            // Each batch fills the whole input buffer, hilos × 16 chunks of 16 KiB; for example, 4
            // threads read 1 MiB at a time.
            const qint64 leidos = leer_lleno(origen, entrada.data(), qint64(entrada.size()));
            if (leidos < 0) {
                fallar(errLeerFichero);
                return;
            }
            // A short read means the file ended. An exact fill goes round once more, and may read
            // 0 bytes into an empty batch.
            fin = leidos < qint64(entrada.size());
            // Rounded up: 40000 bytes make 3 chunks, the last one of 7232 bytes.
            const size_t n = size_t((leidos + kTamTrozo - 1) / kTamTrozo);
            for (size_t i = 0; i < n; ++i) {
                lote[i].entrada = entrada.data() + i * kTamTrozo;
                lote[i].n = int(std::min<qint64>(kTamTrozo, leidos - qint64(i) * kTamTrozo));
            }
            if (!compresor.Comprimir(std::span(lote.data(), n), nivelZlib)) {
                fallar(errCompresion);
                return;
            }
            for (size_t i = 0; i < n && continuar; ++i) {
                if (!escribir_trozo(lote[i], nombre))
                    break;
            }
        }
        // The closing 0 is written only when nothing stopped the backup.
        if (continuar)
            escribir_entero(0);
    }
    void guardar_miembro(const TMiembro &m, const QByteArray &listaIds, TCompresorParalelo &compresor,
                         std::vector<TCompresorParalelo::TTrozo> &lote, std::vector<char> &entrada)
    {
        QBuffer buffer;
        QFile fichero;
        QIODevice *origen = &buffer;
        qint32 fecha;
        // An empty path is the identity list, read from memory and dated now.
        if (m.ruta.isEmpty()) {
            buffer.setData(listaIds);
            buffer.open(QIODevice::ReadOnly);
            fecha = Fecha_A_Dos(QDateTime::currentDateTime());
        } else {
            fichero.setFileName(m.ruta);
            // The name has not been written yet, so the member is left out entirely. The count
            // read back then differs, and comprobar_cuenta reports that as a warning.
            if (!fichero.exists())
                return; // vanished since it was collected
            if (!fichero.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                fallar(errLeerFichero);
                return;
            }
            origen = &fichero;
            fecha = Fecha_Dos_Fichero(m.ruta);
        }
        if (!escribir_texto(Texto_A_Cp1252(m.nombre)) || !escribir_entero(fecha))
            return;
        escribir_datos(*origen, m.nombre, compresor, lote, entrada);
        // The identity list is not counted as a file and has no attribute to clear.
        if (!continuar || m.ruta.isEmpty())
            return;
        ++ficheros;
        // The attribute is cleared only after the member's data was written whole.
        if (quitarAtributo)
            Quitar_Atributo_Archivo(m.ruta);
    }
    bool backup(const QStringList &mascaras, const QString &destino)
    {
        empezar();
        archivo = QFileInfo(destino).absoluteFilePath();
        // The archive's own path, in stored form, is excluded so a mask covering it does not back
        // the archive up into itself.
        QList<TMiembro> lista = recoger_ficheros(mascaras, QDir::cleanPath(archivo).toLower());
        progreso(QString(), 0);
        // Stored names are single-byte Windows-1252: a name outside it
        // cannot be stored faithfully.
        const bool nombresValidos = std::all_of(lista.begin(), lista.end(), [](const TMiembro &m) { return Cabe_En_Cp1252(m.nombre); });
        // This failure comes before any volume is opened, so no archive file is created.
        if (!nombresValidos) {
            fallar(errEscribirArchivo);
            terminar(true);
            return false;
        }
        total = 0;
        // Files that cannot be opened now add nothing to the total.
        for (const TMiembro &m : lista) {
            QFile f(m.ruta);
            if (f.open(QIODevice::ReadOnly))
                total += f.size();
        }
        // The header's file count leaves the identity list out.
        const qint32 numFicheros = qint32(lista.size());
        QByteArray listaIds;
        if (guardarIds) {
            listaIds = lista_ids(lista, total);
            // The list goes first, so leer_lista_ids finds it right after the header.
            lista.prepend({QString(), kListaIds});
        }
        // A chunk never starts where it, the next member's header and the
        // closing markers would not fit in the volume.
        qsizetype nombreMax = 0;
        for (const TMiembro &m : lista)
            nombreMax = std::max(nombreMax, m.nombre.size());
        // For example, maxSize 1000000 with a longest name of 40 gives 1000000 - 16484 - 52 =
        // 983464.
        limiteVolumen = maxSize - kMargenVolumen - (nombreMax + 12);
        cuenta = numFicheros;
        TCompresorParalelo compresor(hilos);
        // These buffers are allocated once per backup and reused for every member and batch.
        std::vector<TCompresorParalelo::TTrozo> lote(size_t(hilos) * kTrozosPorHilo);
        std::vector<char> entrada(lote.size() * kTamTrozo);
        bool bien = abrir_volumen() && escribir_texto(titulo)
            && escribir_entero(qint32(std::min<qint64>(total, std::numeric_limits<qint32>::max())))
            && escribir_entero(numFicheros);
        for (int i = 0; bien && continuar && i < lista.size(); ++i)
            guardar_miembro(lista[i], listaIds, compresor, lote, entrada);
        // A 0 where a name would be ends the archive.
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
        // A title longer than the file could hold is damage; the check also bounds the allocation
        // below.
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
        // 0 is the end-of-archive marker, not an error.
        if (n == 0)
            return false;
        // Negative or oversized lengths are damage, and the bound also keeps a bad length from
        // causing a large allocation.
        if (n < 0 || n > kMaxNombreMiembro) {
            fallar(errTipoArchivo);
            return false;
        }
        QByteArray bytes(n, Qt::Uninitialized);
        if (!Leer_Exacto(volumen, bytes.data(), n)) {
            fallar(errTipoArchivo);
            return false;
        }
        nombre = Cp1252_A_Texto(bytes);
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
        case TResultadoSeccion::Detenida:
            // A receiver that stops has already set its reason, either an error or continuar
            // cleared.
            return false;
        }
        return false;
    }
    // A switch record is valid only where a member's data goes on, as the
    // last record of its volume, and names the volume after the current one:
    // anything else could lead back to a volume already read.
    bool siguiente_volumen(const QString &registro, bool hayMiembro)
    {
        const int num = volumen_de_registro(registro);
        // For example, while reading volume 2, only "NEXT:DISK003" at the very end of that file is
        // accepted.
        if (!hayMiembro || num != numVolumen + 1 || volumen.pos() != volumen.size()) {
            fallar(errTipoArchivo);
            return false;
        }
        volumen.close();
        const QString ruta = Nombre_Volumen(archivo, num);
        // Asks again until the file is there or the disk is refused.
        while (!QFileInfo::exists(ruta)) {
            if (!pedir_disco(num))
                return false;
        }
        if (!abrir_lectura(ruta)) {
            fallar(errLeerArchivo);
            return false;
        }
        numVolumen = num;
        return true;
    }
    // The members read against the header's count. A file that vanished
    // while the backup ran also makes them differ, so it is a warning.
    void comprobar_cuenta(int miembros)
    {
        // Compared only after a full, successful read, since a stopped or failed read finds fewer
        // members anyway.
        if (error == 0 && continuar && miembros != cuenta)
            avisar(QStringLiteral("The archive should hold %1 files but %2 were found in it").arg(cuenta).arg(miembros));
    }
    bool decidir(const QString &nombre, qint32 fecha, const QString &carpeta, QString &destino)
    {
        // The identity list is skipped, never written to disk.
        if (nombre == kListaIds)
            return false;
        destino = Ruta_Destino(carpeta, nombre, rutaCompleta);
        if (destino.isEmpty()) {
            fallar(errTipoArchivo); // a name that would leave the target folder
            return false;
        }
        const QFileInfo info(destino);
        // The rule sees the existing target's packed date; a missing target gives 0.
        bool restaurar = Decidir_Restauracion(modoRestauracion, info.exists(), Fecha_Dos_Fichero(destino), fecha);
        if (q->OnRestoreFile)
            q->OnRestoreFile(q, destino, fecha, restaurar);
        return restaurar;
    }
    // A target whose folder cannot be made is skipped and the restore goes
    // on, but it ends as failed.
    bool abrir_destino(TDestino &destino, const QString &ruta, qint32 fecha, int &omitidos)
    {
        const QString carpeta = QFileInfo(ruta).absolutePath();
        QDir().mkpath(carpeta);
        // Success is judged by whether the folder exists afterwards, which also covers one that
        // was already there.
        if (!QFileInfo(carpeta).isDir()) {
            ++omitidos;
            avisar(QStringLiteral("The folder of %1 cannot be created: the file has not been restored").arg(ruta));
            return false;
        }
        if (!destino.Abrir(ruta, fecha)) {
            fallar(errLeerFichero);
            return false;
        }
        return true;
    }
    void cerrar_destino(TDestino &destino, bool completo)
    {
        if (!destino.Abierto())
            return;
        if (!completo) {
            // An incomplete member is never renamed over its target.
            destino.Descartar();
        } else if (destino.Confirmar()) {
            ++ficheros;
        } else {
            fallar(errLeerFichero);
        }
    }
    // Opens an archive that exists and reads its header for a restore or a
    // listing; false (reported) when it cannot.
    bool empezar_lectura(const QString &origen)
    {
        if (!QFileInfo::exists(origen))
            return false;
        empezar();
        archivo = QFileInfo(origen).absoluteFilePath();
        QByteArray tit;
        // Both failures are reported as errLeerArchivo here, while read_info reports a bad header
        // as errTipoArchivo.
        if (!abrir_lectura(archivo) || !leer_cabecera(tit)) {
            fallar(errLeerArchivo);
            terminar(false);
            return false;
        }
        return true;
    }
    bool restore(const QString &origen, const QString &carpetaDestino)
    {
        if (!empezar_lectura(origen))
            return false;
        // Made absolute by hand, so Ruta_Destino never sees a relative folder.
        const QString carpeta = carpeta_absoluta(carpetaDestino);
        TDestino destino;
        const TReceptorSeccion receptor = [&](const char *datos, int n) {
            if (!destino.Escribir(datos, n)) {
                fallar(errLeerFichero);
                return false;
            }
            // Progress counts the decompressed bytes written.
            progreso_trozo(destino.Nombre(), n);
            return continuar;
        };
        QString nombre;
        int miembros = 0, omitidos = 0;
        bool hayMiembro = false, completo = false;
        while (continuar && leer_nombre(nombre)) {
            // A switch record continues the member in progress in the next volume's section, with
            // the same target. completo then reflects only that last section.
            if (nombre.startsWith(kCambioDisco)) {
                completo = false;
                if (siguiente_volumen(nombre, hayMiembro))
                    completo = seccion(destino.Abierto() ? &receptor : nullptr);
                continue;
            }
            // A new name means the previous member's data has ended, and its target is renamed
            // into place only if its last section ended well.
            cerrar_destino(destino, completo);
            qint32 fecha;
            if (!continuar)
                break;
            if (!Leer_Entero(volumen, fecha)) {
                fallar(errTipoArchivo);
                break;
            }
            hayMiembro = true;
            // The identity list is not counted against the header's file count.
            miembros += nombre != kListaIds;
            QString ruta;
            const bool escribe = decidir(nombre, fecha, carpeta, ruta) && abrir_destino(destino, ruta, fecha, omitidos);
            // A skipped member's section is still read through, without a receiver, to reach the
            // next name.
            completo = continuar && seccion(escribe ? &receptor : nullptr);
        }
        // The last member is confirmed only when the whole read had no error.
        cerrar_destino(destino, completo && error == 0);
        // Folders that could not be made fail the restore, after every other member was restored.
        if (omitidos > 0)
            fallar(errLeerFichero);
        comprobar_cuenta(miembros);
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
        if (!empezar_lectura(origen))
            return false;
        const TReceptorSeccion contar = [&](const char *, int n) {
            // The last entry appended is the member these bytes belong to, including after a
            // volume switch.
            entradas.last().tamano += n;
            return true;
        };
        QString nombre;
        while (continuar && leer_nombre(nombre)) {
            if (nombre.startsWith(kCambioDisco)) {
                if (!siguiente_volumen(nombre, !entradas.isEmpty()))
                    break;
            } else {
                qint32 fecha = 0;
                if (!Leer_Entero(volumen, fecha)) {
                    fallar(errTipoArchivo);
                    break;
                }
                entradas.append({nombre, fecha, 0});
            }
            // Each name, whether a new member or a switch record, is followed by a section whose
            // bytes are added to the last entry.
            seccion(&contar);
        }
        comprobar_cuenta(int(std::count_if(entradas.begin(), entradas.end(), [](const TEntradaBackup &e) { return e.nombre != kListaIds; })));
        terminar(false);
        return error == 0 && continuar;
    }
    void leer_lista_ids(QStringList &lista)
    {
        lista.clear();
        QString nombre;
        qint32 fecha;
        const qint64 inicio = volumen.pos();
        if (!leer_nombre(nombre) || nombre != kListaIds) {
            // Without a list, the position goes back to the end of the header.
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
        for (const QByteArray &linea : texto.split('\n')) {
            // Lines are written ending in CRLF, and a bare LF is read as well.
            const QByteArray l = linea.endsWith('\r') ? linea.chopped(1) : linea;
            if (!l.isEmpty())
                lista << Cp1252_A_Texto(l);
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
    // Incremental mode turns on clearing the attribute; setSetArchiveFlag can turn it off again
    // afterwards.
    if (modo == bmIncremental)
        d->quitarAtributo = true;
}
TCompressionLevel TBackupFile::CompressionLevel() const { return d->nivel; }
void TBackupFile::setCompressionLevel(TCompressionLevel nivel) { d->nivel = nivel; }
TRestoreMode TBackupFile::RestoreMode() const { return d->modoRestauracion; }
void TBackupFile::setRestoreMode(TRestoreMode modo) { d->modoRestauracion = modo; }
qint32 TBackupFile::MaxSize() const { return d->maxSize; }
// Negative sizes become 0, meaning no volume limit.
void TBackupFile::setMaxSize(qint32 bytes) { d->maxSize = std::max(bytes, 0); }
bool TBackupFile::SetArchiveFlag() const { return d->quitarAtributo; }
void TBackupFile::setSetArchiveFlag(bool activo) { d->quitarAtributo = activo; }
bool TBackupFile::RestoreFullPath() const { return d->rutaCompleta; }
void TBackupFile::setRestoreFullPath(bool activo) { d->rutaCompleta = activo; }
bool TBackupFile::SaveFileID() const { return d->guardarIds; }
void TBackupFile::setSaveFileID(bool activo) { d->guardarIds = activo; }
int TBackupFile::HilosCompresion() const { return d->hilos; }
void TBackupFile::setHilosCompresion(int hilos) { d->hilos = std::max(hilos, 1); }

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
    // A busy instance gives an empty title.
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
    return {};
}

void TBackupFile::Establecer_Avisos(TAvisosBackup nuevos)
{
    // Replaces the prompt callbacks for every instance.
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
    // Unknown values fall back to the fastest level.
    return Z_BEST_SPEED;
}

QString Nombre_Volumen(const QString &archivo, int volumen)
{
    if (volumen <= 1)
        return archivo;
    const QFileInfo info(archivo);
    // For example, "/b/copia.bak" as volume 3 gives "/b/copia.003", and a name without an
    // extension just gains ".003".
    const QString base = info.suffix().isEmpty() ? archivo : archivo.left(archivo.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".%1").arg(volumen, 3, 10, QChar(u'0'));
}

TPercentage Porcentaje(qint64 hecho, qint64 total)
{
    // Nothing to measure, or nothing done yet, gives 0.
    if (total <= 0 || hecho <= 0)
        return 0;
    if (hecho >= total)
        return 100;
    constexpr qint64 kSinDesborde = std::numeric_limits<qint64>::max() / 100;
    // Near the qint64 limit the total is divided first so the product cannot overflow; 3 of 12
    // gives 25.
    return TPercentage(hecho < kSinDesborde ? hecho * 100 / total : hecho / (total / 100));
}
