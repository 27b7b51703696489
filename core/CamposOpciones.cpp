/*
 * Describes every byte of the settings record TOpciones as a table of named fields (offset, width,
 * kind), checks at compile time that the table covers the record exactly, and turns a stored
 * record into "name = value" lines. Blocks such as the editor, viewer, print and spreadsheet
 * settings carry nested tables whose offsets count from the block's start. Listar_Opciones copies
 * the bytes into a record and walks the table recursively through Listar, which decodes each field
 * by its kind with Texto_Campo. Fields beyond the bytes supplied are marked as not in the file.
 * Campos_Opciones hands out the top-level table.
 */
#include "core/CamposOpciones.h"

#include "core/ConvencionesFecha.h"
#include "core/Opciones.h"

#include <cstring>

// Offset and width come from offsetof and sizeof of the struct member, so an entry follows the
// struct when a field moves or changes width; #campo is the name printed in listings.
#define KQ_CAMPO(Tipo, campo, clase) \
    TCampoOpc{#campo, int(offsetof(Tipo, campo)), int(sizeof(Tipo::campo)), TTipoCampo::clase}
// Like KQ_CAMPO, plus a nested table that both Sin_Huecos and Listar walk with offsets relative to
// the block's own start.
#define KQ_BLOQUE(Tipo, campo, tabla) \
    TCampoOpc{#campo, int(offsetof(Tipo, campo)), int(sizeof(Tipo::campo)), TTipoCampo::Bloque, tabla}

namespace {

// Offsets within one TBarraDocRtf, counted from that element's start; Listar adds the element's
// position.
constexpr TCampoOpc CamposBarra[] = {
    KQ_CAMPO(TBarraDocRtf, Visible, Bool),
    KQ_CAMPO(TBarraDocRtf, Fila, Entero),
    KQ_CAMPO(TBarraDocRtf, Posicion, Entero),
};

// Each array element becomes its own block, at Barras' offset plus i element sizes, and #i makes
// names such as Barras[3].Visible.
#define KQ_BARRA(i)                                                                        \
    TCampoOpc{"Barras[" #i "]", int(offsetof(TDocRtfEditorSettings, Barras) + i * sizeof(TBarraDocRtf)), \
              int(sizeof(TBarraDocRtf)), TTipoCampo::Bloque, CamposBarra}

constexpr TCampoOpc CamposDocRtf[] = {
    KQ_BARRA(0), KQ_BARRA(1), KQ_BARRA(2), KQ_BARRA(3), KQ_BARRA(4),
    KQ_BARRA(5), KQ_BARRA(6), KQ_BARRA(7), KQ_BARRA(8), KQ_BARRA(9),
    KQ_CAMPO(TDocRtfEditorSettings, BarrasReservadas, Bytes),
    KQ_CAMPO(TDocRtfEditorSettings, ShowBookmarks, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowGridlines, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowSpecialChars, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowAnchors, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, WordWrap, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowWatermark, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowBackground, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowRulers, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowPages, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowGutter, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowTabs, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowTags, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, ShowHiddenText, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, Layout, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, Zoom, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, Units, Byte),
    KQ_CAMPO(TDocRtfEditorSettings, EmbeddedGraphics, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, AutoSaveInterval, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, Wysiwyg, Bool),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewState, Byte),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewLeft, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewTop, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewWidth, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewHeight, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, Reservado324, Bytes),
    KQ_CAMPO(TDocRtfEditorSettings, PreviewZoom, Entero),
    KQ_CAMPO(TDocRtfEditorSettings, Reservado378, Bytes),
};

constexpr TCampoOpc CamposVisor[] = {
    KQ_CAMPO(TImageViewerSettings, Written, Bool),
    KQ_CAMPO(TImageViewerSettings, State, Byte),
    KQ_CAMPO(TImageViewerSettings, Left, Entero),
    KQ_CAMPO(TImageViewerSettings, Top, Entero),
    KQ_CAMPO(TImageViewerSettings, Width, Entero),
    KQ_CAMPO(TImageViewerSettings, Height, Entero),
    KQ_CAMPO(TImageViewerSettings, Reservado18, Bytes),
    KQ_CAMPO(TImageViewerSettings, ViewMode, Byte),
    KQ_CAMPO(TImageViewerSettings, FullScreen, Bool),
    KQ_CAMPO(TImageViewerSettings, Reservado70, Bytes),
};

constexpr TCampoOpc CamposImpresion[] = {
    KQ_CAMPO(TImagePrintSettings, Written, Bool),
    KQ_CAMPO(TImagePrintSettings, Printer, Entero),
    KQ_CAMPO(TImagePrintSettings, Orientation, Byte),
    KQ_CAMPO(TImagePrintSettings, PaperSize, Entero),
    KQ_CAMPO(TImagePrintSettings, SizeMode, Byte),
    KQ_CAMPO(TImagePrintSettings, OnlyImage, Bool),
};

constexpr TCampoOpc CamposHojaCalc[] = {
    KQ_CAMPO(TSpreadsheetEditorSettings, Written, Byte),
    KQ_CAMPO(TSpreadsheetEditorSettings, BufferedPaint, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, Bevelled, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, ShowCaptionBar, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, ShowGrid, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, ShowHeaders, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, ShowFormulas, Bool),
    KQ_CAMPO(TSpreadsheetEditorSettings, AutoCalc, Bool),
};

// Top-level entries in record order; Reservado and Param entries are raw bytes that fill the
// stretches between named fields.
constexpr TCampoOpc Campos[] = {
    KQ_CAMPO(TOpciones, VersionOpc, Cadena),
    KQ_CAMPO(TOpciones, Reservado5, Bytes),
    KQ_CAMPO(TOpciones, PasswordGeneral, Bool),
    KQ_CAMPO(TOpciones, PasswordRestaurar, Bool),
    KQ_CAMPO(TOpciones, PasswordOpciones, Bool),
    KQ_CAMPO(TOpciones, PasswordSeguridad, Bool),
    KQ_CAMPO(TOpciones, NumEjecuciones, Entero),
    KQ_CAMPO(TOpciones, Reservado14, Bytes),
    KQ_CAMPO(TOpciones, HayPassword, Bool),
    KQ_CAMPO(TOpciones, BloquePassword, Secreto),
    KQ_CAMPO(TOpciones, Reservado86, Bytes),
    KQ_CAMPO(TOpciones, FechaUltBackup, Fecha),
    KQ_CAMPO(TOpciones, FechaPrimeraConexion, Fecha),
    KQ_CAMPO(TOpciones, Reservado179, Bytes),
    KQ_CAMPO(TOpciones, InicioProg, Byte),
    KQ_CAMPO(TOpciones, PosicionVentanas, Bool),
    KQ_CAMPO(TOpciones, ParamVentanas, Bool),
    KQ_CAMPO(TOpciones, Botonera, Bool),
    KQ_CAMPO(TOpciones, NombresBotones, Bool),
    KQ_CAMPO(TOpciones, BarraEstado, Bool),
    KQ_CAMPO(TOpciones, GridsBold, Bool),
    KQ_CAMPO(TOpciones, MaximizarMemos, Bool),
    KQ_CAMPO(TOpciones, NombreFichBackup, Byte),
    KQ_CAMPO(TOpciones, VerRegBorrar, Bool),
    KQ_CAMPO(TOpciones, AvisarDatosInseguros, Bool),
    KQ_CAMPO(TOpciones, ShowHint, Bool),
    KQ_CAMPO(TOpciones, AvisarBackup, Bool),
    KQ_CAMPO(TOpciones, BarraTareas, Bool),
    KQ_CAMPO(TOpciones, IconizarInicio, Bool),
    KQ_CAMPO(TOpciones, PanelTitulo, Bool),
    KQ_CAMPO(TOpciones, VerTabsInfo, Bool),
    KQ_CAMPO(TOpciones, DiasBackup, Entero),
    KQ_CAMPO(TOpciones, PosBotonera, Byte),
    KQ_CAMPO(TOpciones, WrapToolBars, Bool),
    KQ_CAMPO(TOpciones, Reservado717, Bytes),
    KQ_CAMPO(TOpciones, ConfirmarBorrar, Bool),
    KQ_CAMPO(TOpciones, FontImp, Fuente),
    KQ_CAMPO(TOpciones, Reservado1090, Bytes),
    KQ_CAMPO(TOpciones, Host, Cadena),
    KQ_CAMPO(TOpciones, IP, Cadena),
    KQ_CAMPO(TOpciones, Puerto, Entero),
    KQ_CAMPO(TOpciones, Usuario, Cadena),
    KQ_CAMPO(TOpciones, PasswordRed, Secreto),
    KQ_CAMPO(TOpciones, TipoConexion, Entero),
    KQ_CAMPO(TOpciones, CarpetaIconosInicial, Cadena),
    KQ_CAMPO(TOpciones, CarpetaImagenes, Cadena),
    KQ_CAMPO(TOpciones, TextoUsrCabInformes, Bool),
    KQ_CAMPO(TOpciones, TextoCabInformes, Cadena),
    KQ_CAMPO(TOpciones, TextoUsrPieInformes, Bool),
    KQ_CAMPO(TOpciones, TextoPieInformes, Cadena),
    KQ_CAMPO(TOpciones, Reservado2274, Bytes),
    KQ_CAMPO(TOpciones, CarpetaVinculos, Cadena),
    KQ_CAMPO(TOpciones, ColorTextoResaltado, Color),
    KQ_CAMPO(TOpciones, ColorGrids, Color),
    KQ_CAMPO(TOpciones, ColorEspecialGrids, Color),
    KQ_CAMPO(TOpciones, ColorControlesInfo, Color),
    KQ_CAMPO(TOpciones, ColorCamposConFoco, Color),
    KQ_CAMPO(TOpciones, Reservado2806, Bytes),
    KQ_CAMPO(TOpciones, FontForms, Fuente),
    KQ_CAMPO(TOpciones, FontCabeceraGrids, Fuente),
    KQ_CAMPO(TOpciones, FontGrids, Fuente),
    KQ_CAMPO(TOpciones, FontEdicion, Fuente),
    KQ_CAMPO(TOpciones, FontInfo, Fuente),
    KQ_CAMPO(TOpciones, FontMemoImp, Fuente),
    KQ_CAMPO(TOpciones, DirBackup, Cadena),
    KQ_CAMPO(TOpciones, FontEdicionMemo, Fuente),
    KQ_CAMPO(TOpciones, VentanaPrincipal, Ventana),
    KQ_CAMPO(TOpciones, Reservado4391, Bytes),
    KQ_CAMPO(TOpciones, VentanaIni, Entero),
    KQ_BLOQUE(TOpciones, DocRtfEditorSettings, CamposDocRtf),
    KQ_BLOQUE(TOpciones, ImageViewerSettings, CamposVisor),
    KQ_CAMPO(TOpciones, Reservado5895, Bytes),
    KQ_BLOQUE(TOpciones, ImagePrintSettings, CamposImpresion),
    KQ_CAMPO(TOpciones, Reservado6005, Bytes),
    KQ_CAMPO(TOpciones, CambiarVentanaInfo, Bool),
    KQ_CAMPO(TOpciones, ValorSinUso, Entero),
    KQ_CAMPO(TOpciones, PaginaModuloActivo, Entero),
    KQ_CAMPO(TOpciones, EdicionLookup, Entero),
    KQ_CAMPO(TOpciones, FiltroLookup, Entero),
    KQ_CAMPO(TOpciones, TabsMultilinea, Bool),
    KQ_CAMPO(TOpciones, PoblacionDef, Cadena),
    KQ_CAMPO(TOpciones, ProvinciaDef, Cadena),
    KQ_CAMPO(TOpciones, PaisDef, Entero16),
    KQ_CAMPO(TOpciones, BarrasDegradadas, Bool),
    KQ_CAMPO(TOpciones, CarpetaPdf, Cadena),
    KQ_CAMPO(TOpciones, ParamAgenda, Bytes),
    KQ_CAMPO(TOpciones, VentanaHojaCalc, Ventana),
    KQ_CAMPO(TOpciones, Reservado7067, Bytes),
    KQ_BLOQUE(TOpciones, SpreadsheetEditorSettings, CamposHojaCalc),
    KQ_CAMPO(TOpciones, Reservado7125, Bytes),
    KQ_CAMPO(TOpciones, CarpetaHojaCalc, Cadena),
    KQ_CAMPO(TOpciones, ParamMiembros, Bytes),
    KQ_CAMPO(TOpciones, ParamDiario, Bytes),
    KQ_CAMPO(TOpciones, ParamFotos, Bytes),
    KQ_CAMPO(TOpciones, ColapsarGrupos, Bool),
    KQ_CAMPO(TOpciones, OcultarBarraTitulo, Bool),
    KQ_CAMPO(TOpciones, OcultarBarraEdicion, Bool),
    KQ_CAMPO(TOpciones, OcultarBarraGrupos, Bool),
    KQ_CAMPO(TOpciones, OcultarBarraFiltros, Bool),
    KQ_CAMPO(TOpciones, BarraModulosAbiertos, Bool),
    KQ_CAMPO(TOpciones, Skin, Entero),
    KQ_CAMPO(TOpciones, ReducirImgMiembros, Bool),
    KQ_CAMPO(TOpciones, NumaxPixelsImgMiembros, Entero),
    KQ_CAMPO(TOpciones, ReducirImgDiario, Bool),
    KQ_CAMPO(TOpciones, NumaxPixelsImgDiario, Entero),
    KQ_CAMPO(TOpciones, GuardarPathImgDiario, Bool),
    KQ_CAMPO(TOpciones, VerHintsModuloFotos, Bool),
};

// The table must cover every byte of the record once, in order, so that a
// field added to a struct but not to the table (or the other way round) is
// a compile error.
constexpr bool Sin_Huecos(std::span<const TCampoOpc> campos, int total)
{
    // fin is where the next field must begin. A field that starts elsewhere or has no width fails,
    // which catches gaps, overlaps and entries out of order.
    int fin = 0;
    for (const TCampoOpc &c : campos) {
        if (c.desplazamiento != fin || c.ancho <= 0)
            return false;
        // A block's own table must cover exactly the block's width, checked recursively from
        // offset zero.
        if (c.tipo == TTipoCampo::Bloque && !Sin_Huecos(c.campos, c.ancho))
            return false;
        fin += c.ancho;
    }
    // Catches a table that stops short of the record's end.
    return fin == total;
}
// Evaluated by the compiler, so any mismatch between table and record layout stops the build.
static_assert(Sin_Huecos(Campos, TOpciones::Tamano));

// Copies the stored bytes into a field object; the Le field types keep raw bytes, so any offset in
// the record can be read.
template <class T>
T Valor(const quint8 *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QString Texto_Bool(bool v)
{
    return v ? QStringLiteral("1") : QStringLiteral("0");
}

QString Texto_Color(TColor c)
{
    // arg pads to 8 hex digits; toUpper also turns the 0x into 0X, which replace undoes. For
    // example, 255 gives 0x000000FF.
    return QStringLiteral("0x%1").arg(c, 8, 16, QLatin1Char('0')).toUpper().replace(u'X', u'x');
}

QString Texto_Fecha(double serie)
{
    // A zero day count is printed as plain 0, not converted to a date; other values show up to 15
    // significant digits and the ISO date from Dias_A_FechaHora.
    if (serie == 0)
        return QStringLiteral("0");
    return QStringLiteral("%1 (%2)").arg(serie, 0, 'g', 15).arg(Dias_A_FechaHora(serie).toString(Qt::ISODate));
}

QString Texto_Fuente(const TFuenteOpc &f)
{
    QStringList estilo;
    const quint8 bits = f.Estilo;
    if (bits & TFuenteOpc::Negrita)
        estilo << QStringLiteral("bold");
    if (bits & TFuenteOpc::Cursiva)
        estilo << QStringLiteral("italic");
    if (bits & TFuenteOpc::Subrayado)
        estilo << QStringLiteral("underline");
    if (bits & TFuenteOpc::Tachado)
        estilo << QStringLiteral("strikeout");
    // Each set style bit adds one word, in a fixed order; with no bit set the style reads
    // "regular".
    if (estilo.isEmpty())
        estilo << QStringLiteral("regular");
    return QStringLiteral("\"%1\" %2 pt, %3, colour %4, charset %5")
        .arg(f.Nombre.Texto())
        .arg(qint32(f.Tamano))
        .arg(estilo.join(u' '), Texto_Color(f.Color))
        .arg(quint8(f.Charset));
}

QString Texto_Ventana(const TPosicionVentana &v)
{
    return QStringLiteral("state %1, left %2, top %3, width %4, height %5")
        .arg(quint8(v.Estado))
        .arg(qint32(v.Izquierda))
        .arg(qint32(v.Arriba))
        .arg(qint32(v.Ancho))
        .arg(qint32(v.Alto));
}

// Hex up to the last byte that is not zero.
QString Texto_Bytes(const quint8 *p, int ancho)
{
    // For example, bytes 01 02 00 00 give "01 02 (then zeros, 4 bytes in all)", and four zero
    // bytes give "(4 zero bytes)".
    int usados = ancho;
    while (usados > 0 && p[usados - 1] == 0)
        --usados;
    if (usados == 0)
        return QStringLiteral("(%1 zero bytes)").arg(ancho);
    const QByteArray bytes(reinterpret_cast<const char *>(p), usados);
    QString texto = QString::fromLatin1(bytes.toHex(' '));
    if (usados < ancho)
        texto += QStringLiteral(" (then zeros, %1 bytes in all)").arg(ancho);
    return texto;
}

QString Texto_Secreto(const quint8 *p, int ancho)
{
    const QByteArray bytes(reinterpret_cast<const char *>(p), ancho);
    // A secret field never shows its contents, only whether every byte is zero.
    return bytes.count('\0') == ancho ? QStringLiteral("(empty)") : QStringLiteral("(hidden)");
}

QString Texto_Campo(const quint8 *p, const TCampoOpc &c)
{
    switch (c.tipo) {
    case TTipoCampo::Bool: return Texto_Bool(Valor<TBoolLe>(p));
    case TTipoCampo::Byte: return QString::number(quint8(Valor<TByteLe>(p)));
    case TTipoCampo::Entero16: return QString::number(qint16(Valor<TEntero16Le>(p)));
    case TTipoCampo::Entero: return QString::number(qint32(Valor<TEnteroLe>(p)));
    case TTipoCampo::Fecha: return Texto_Fecha(Valor<TFechaLe>(p));
    case TTipoCampo::Color: return Texto_Color(Valor<TColorLe>(p));
    case TTipoCampo::Fuente: return Texto_Fuente(Valor<TFuenteOpc>(p));
    case TTipoCampo::Ventana: return Texto_Ventana(Valor<TPosicionVentana>(p));
    case TTipoCampo::Secreto: return Texto_Secreto(p, c.ancho);
    case TTipoCampo::Bytes:
    case TTipoCampo::Bloque: return Texto_Bytes(p, c.ancho);
    case TTipoCampo::Cadena: {
        // Every width of short string has the same shape: length byte, then text.
        const int longitud = std::min<int>(p[0], c.ancho - 1);
        return QLatin1Char('"') + Cp1252_A_Texto(QByteArrayView(p + 1, longitud)) + QLatin1Char('"');
    }
    }
    return {};
}

// inicio is the table's absolute offset in the record and presentes the number of bytes the input
// supplied. A field is printed only if it ends within them. A block is entered if it starts within
// them, so a truncated block is listed field by field. For example, with 100 bytes present a
// 4-byte field at 98 reads "(not in file)".
void Listar(std::span<const TCampoOpc> campos, const quint8 *base, int inicio, int presentes,
            const QString &prefijo, QStringList &lineas)
{
    for (const TCampoOpc &c : campos) {
        const int desde = inicio + c.desplazamiento;
        const QString nombre = prefijo + QLatin1String(c.nombre.data(), qsizetype(c.nombre.size()));
        if (c.tipo == TTipoCampo::Bloque && desde < presentes)
            Listar(c.campos, base, desde, presentes, nombre + u'.', lineas);
        else if (desde + c.ancho <= presentes)
            lineas << nombre + QStringLiteral(" = ") + Texto_Campo(base + desde, c);
        else
            lineas << nombre + QStringLiteral(" = (not in file)");
    }
}

}

std::span<const TCampoOpc> Campos_Opciones()
{
    return Campos;
}

QStringList Listar_Opciones(QByteArrayView bytes)
{
    // Starts zeroed. Only the first min(size, Tamano) input bytes count as present when listing,
    // so fields past a short input are reported as missing, not decoded.
    TOpciones registro{};
    registro.Copiar_Desde(bytes);
    QStringList lineas;
    Listar(Campos, registro.Datos(), 0, int(std::min<qsizetype>(bytes.size(), TOpciones::Tamano)),
           QString(), lineas);
    return lineas;
}
