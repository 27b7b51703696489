// Entry points of the module kq_formats_ole: the compound-file container
// through libgsf.

#include "formats/workbook/ContenedorOle.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

namespace {
// Larger streams are refused rather than read into memory.
constexpr gsf_off_t kMaxFlujo = gsf_off_t(512) << 20;

// gsf_init runs once per process through the static initialiser, and every entry point calls this
// first.
void Iniciar_Gsf()
{
    static const bool hecho = [] {
        gsf_init();
        return true;
    }();
    Q_UNUSED(hecho);
}

// Holds one GObject reference and releases it when it goes out of scope, so each early return
// drops what was opened.
template <typename T> struct TRef {
    T *p = nullptr;
    ~TRef()
    {
        if (p)
            g_object_unref(p);
    }
};
}

extern "C" Q_DECL_EXPORT const char *kq_firma_modulo()
{
    return TContenedorOle::FirmaModulo;
}

extern "C" Q_DECL_EXPORT bool kq_ole_leer_flujo(const QByteArray &fichero, QByteArray &flujo, QString &error)
{
    Iniciar_Gsf();
    // The last argument FALSE tells libgsf not to free the buffer, so it stays owned by fichero,
    // which outlives entrada.
    TRef<GsfInput> entrada{gsf_input_memory_new(reinterpret_cast<const guint8 *>(fichero.constData()),
                                                gsf_off_t(fichero.size()), FALSE)};
    GError *gerror = nullptr;
    // The compound-file parser runs only when the memory input was created. On failure any GError
    // is freed before the message is set.
    TRef<GsfInfile> ole{entrada.p ? gsf_infile_msole_new(entrada.p, &gerror) : nullptr};
    if (!ole.p) {
        if (gerror)
            g_error_free(gerror);
        error = QStringLiteral("Not an Excel 97-2003 workbook (no compound document)");
        return false;
    }
    TRef<GsfInput> hijo{gsf_infile_child_by_name(ole.p, "Workbook")};
    if (!hijo.p) {
        // Looking for a "Book" stream serves only to choose the message, since that name marks an
        // older format.
        TRef<GsfInput> antiguo{gsf_infile_child_by_name(ole.p, "Book")};
        error = antiguo.p ? QStringLiteral("Excel 5.0/95 workbooks are not supported")
                          : QStringLiteral("Not an Excel 97-2003 workbook (no Workbook stream)");
        return false;
    }
    const gsf_off_t tam = gsf_input_size(hijo.p);
    // Sizes that are negative or above kMaxFlujo are refused before the buffer is resized.
    if (tam < 0 || tam > kMaxFlujo) {
        error = QStringLiteral("The Workbook stream is too large");
        return false;
    }
    flujo.resize(qsizetype(tam));
    // An empty stream skips the read and returns an empty array.
    if (tam > 0 && !gsf_input_read(hijo.p, size_t(tam), reinterpret_cast<guint8 *>(flujo.data()))) {
        error = QStringLiteral("The Workbook stream cannot be read");
        return false;
    }
    return true;
}

extern "C" Q_DECL_EXPORT bool kq_ole_escribir(const QByteArray &flujo, QByteArray &fichero, QString &error)
{
    Iniciar_Gsf();
    TRef<GsfOutput> memoria{gsf_output_memory_new()};
    TRef<GsfOutfile> ole{gsf_outfile_msole_new(memoria.p)};
    bool ok = ole.p != nullptr;
    if (ok) {
        TRef<GsfOutput> hijo{gsf_outfile_new_child(ole.p, "Workbook", FALSE)};
        ok = hijo.p && gsf_output_write(hijo.p, size_t(flujo.size()), reinterpret_cast<const guint8 *>(flujo.constData()));
        // Each close still runs after a failed write, and ok keeps any earlier failure. The child
        // stream is closed before its container.
        ok = hijo.p && gsf_output_close(hijo.p) && ok;
        ok = gsf_output_close(GSF_OUTPUT(ole.p)) && ok;
    }
    if (!ok) {
        error = QStringLiteral("The compound document cannot be written");
        return false;
    }
    // The bytes are copied out of the memory output before memoria drops its reference at return.
    const gsf_off_t tam = gsf_output_size(memoria.p);
    fichero = QByteArray(reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memoria.p))),
                         qsizetype(tam));
    return true;
}
