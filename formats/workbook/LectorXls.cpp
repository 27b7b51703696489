/*
 * Reads Excel 97-2003 (BIFF8) workbooks into a TLibroCalculo. The public functions take a file or
 * its bytes, pull the workbook stream out of the OLE container and hand it to TLector. TLector
 * walks the records through TRegistros, which joins CONTINUE pieces. It reads the globals
 * substream first, gathering fonts, formats, XFs, sheet declarations and shared strings, then
 * seeks to each worksheet's BOF and fills one sheet, turning XFs into shared workbook styles as
 * cells use them. Malformed data throws TErrorBiff, which Leer_Flujo turns into an error message
 * while leaving the target workbook untouched.
 */
#include "formats/workbook/LectorXls.h"

#include "formats/workbook/BytesBiff.h"
#include "formats/workbook/ContenedorOle.h"
#include "formats/workbook/FormulaBiff.h"
#include "formats/workbook/TablasBiff.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// One logical record: its type, its data with any CONTINUE pieces appended, and the offset where
// each piece began, which TCursorBiff receives along with the data.
struct TRegistro {
    quint16 tipo = 0;
    QByteArray datos;
    QList<int> cortes;  // offsets where CONTINUE records began
};

// Walks the records of the stream; CONTINUE records are joined to the
// record they continue.
class TRegistros {
public:
    TRegistros(const QByteArray &flujo, const TLectorXls::TProgreso &progreso) : f_(flujo), progreso_(progreso) {}
    // Sheet positions come from BOUNDSHEET records, so an offset outside the stream throws instead
    // of moving there.
    void Ir_A(qsizetype pos)
    {
        if (pos < 0 || pos >= f_.size())
            throw TErrorBiff{QStringLiteral("a sheet starts outside the workbook stream")};
        p_ = pos;
    }
    bool Fin() const { return p_ >= f_.size(); }

    // Reads one header and body, then keeps appending CONTINUE records while a full 4-byte header
    // remains; for example, a 20-byte record followed by a 10-byte CONTINUE gives 30 bytes of data
    // and cortes {20}.
    TRegistro Siguiente()
    {
        TRegistro r;
        int largo;
        Cabecera(r.tipo, largo);
        r.datos = f_.mid(p_, largo);
        p_ += largo;
        while (p_ + 4 <= f_.size() && Tipo_En(p_) == Biff::Continue) {
            quint16 t;
            Cabecera(t, largo);
            r.cortes.append(int(r.datos.size()));
            r.datos += f_.mid(p_, largo);
            p_ += largo;
        }
        Informar();
        return r;
    }

private:
    // These are only references, so the stream and the progress callback must outlive this walker,
    // as they do inside Leer_Flujo.
    const QByteArray &f_;
    qsizetype p_ = 0;
    const TLectorXls::TProgreso &progreso_;
    // The last percent reported; starting at -1 lets 0 through once.
    int porcentaje_ = -1;

    // The share of the stream read so far, each whole percent once.
    void Informar()
    {
        // For a 1000-byte stream at offset 250 this gives 25. The max keeps an empty stream from
        // dividing by zero, and 100 is left for Leer_Flujo to send.
        const int p = int(p_ * 100 / std::max<qsizetype>(1, f_.size()));
        if (progreso_ && p > porcentaje_ && p < 100)
            progreso_(porcentaje_ = p);
    }

    quint16 Tipo_En(qsizetype p) const { return quint16(quint8(f_[p]) | quint8(f_[p + 1]) << 8); }
    // Reads the little-endian type and length and moves past the header. A header or body that
    // runs past the stream, or a length over the format's limit, throws.
    void Cabecera(quint16 &tipo, int &largo)
    {
        if (p_ + 4 > f_.size())
            throw TErrorBiff{QStringLiteral("the workbook stream ends inside a record")};
        tipo = Tipo_En(p_);
        largo = quint8(f_[p_ + 2]) | quint8(f_[p_ + 3]) << 8;
        p_ += 4;
        if (largo > Biff::kMaxDatosRegistro || p_ + largo > f_.size())
            throw TErrorBiff{QStringLiteral("a record is longer than the stream or the format allows")};
    }
};

// One FONT record; these defaults are what Estilo gets when an XF names a font that was never
// read.
struct TFuente {
    QString nombre = QStringLiteral("Arial");
    int alto = 200;
    int opciones = 0, icv = Biff::kColorAutomatico, peso = 400, subrayado = 0;
};

// Raw XF fields, kept undecoded until a cell first uses the XF.
struct TXf {
    int fuente = 0, formato = 0, alineacion = 0x20, borde1 = 0;
    quint32 borde2 = 0;
    int colores = 0x20C0;
};

// One BOUNDSHEET entry: pos is the offset of the sheet's BOF in the stream, and only tipo 0 is
// read as a worksheet.
struct THojaDeclarada {
    quint32 pos;
    int tipo;
    QString nombre;
};

// A SHRFMLA record: the cells it covers and the formula tokens they share.
struct TCompartida {
    TRango rango;
    QByteArray rgce;
};

// A formula cell whose tokens point to a shared formula anchored at filaBase, colBase; it is
// resolved when the sheet's EOF is reached.
struct TPendiente {
    quint32 clave;
    int filaBase, colBase;
};

// Maps a 4-bit border line style: 0 is none, 2 and 5 are thick, 6 is double, and any other value
// is thin.
TEstiloCelda::Linea Linea_De(int dg)
{
    switch (dg) {
    case 0: return TEstiloCelda::Linea::Ninguna;
    case 2:
    case 5: return TEstiloCelda::Linea::Gruesa;
    case 6: return TEstiloCelda::Linea::Doble;
    default: return TEstiloCelda::Linea::Fina;
    }
}

// Numbers from a file: NaN and infinities are no spreadsheet values.
TValorCelda Numero_Leido(double n)
{
    return std::isfinite(n) ? TValorCelda::Numero(n) : TValorCelda::Error(TErrorCelda::Num);
}

// When bit 1 is set, the upper 30 bits are a signed integer; otherwise they become the high word
// of a double whose low word is zero. Bit 0 then divides by 100, so 0x0E gives 3 and 0x0F gives
// 0.03.
double Numero_Rk(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Parses one workbook stream. Globales must run before any Hoja, since cells need its XFs, shared
// strings and EXTERNSHEET mapping.
class TLector {
public:
    TLector(const QByteArray &flujo, const TLectorXls::TProgreso &progreso) : regs_(flujo, progreso)
    {
        // The default palette is copied first, so a PALETTE record only overrides the entries it
        // lists.
        std::copy(std::begin(Biff::kPaleta), std::end(Biff::kPaleta), paleta_);
    }

    // Reads only declared sheets of type 0, in declaration order. Print areas are keyed by
    // declaration index, which also counts the skipped entries. A workbook with no worksheet
    // throws.
    void Leer(TLibroCalculo &libro)
    {
        Globales();
        QList<THojaCalculo> hojas;
        for (int i = 0; i < declaradas_.size(); ++i) {
            if (declaradas_[i].tipo != 0)
                continue;
            THojaCalculo h;
            h.nombre = declaradas_[i].nombre;
            if (areas_.contains(i))
                h.areaImpresion = areas_.value(i);
            Hoja(declaradas_[i].pos, h);
            hojas.append(std::move(h));
        }
        if (hojas.isEmpty())
            throw TErrorBiff{QStringLiteral("the workbook has no worksheet")};
        libro.Cargar(std::move(hojas), estilos_);
    }

private:
    TRegistros regs_;
    QList<TFuente> fuentes_;
    QList<TXf> xfs_;
    QHash<int, QString> formatos_;
    TColor paleta_[56];
    QList<THojaDeclarada> declaradas_;
    QStringList sst_;
    QList<int> supbookInterno_;  // per SUPBOOK: 1 when it is this workbook
    QList<int> ixtiHoja_;        // per EXTERNSHEET entry: sheet index or -1
    QHash<int, TRango> areas_;
    // Index 0 is the default style, so a cell with estilo 0 has no formatting of its own and Poner
    // can drop it when it is empty.
    QList<TEstiloCelda> estilos_{TEstiloCelda{}};
    // A reverse lookup that keeps one index for each distinct style.
    QHash<TEstiloCelda, int> indiceEstilos_{{TEstiloCelda{}, 0}};
    // Caches the style index for each XF index, so each XF is decoded once.
    QHash<int, int> estiloDeXf_;

    // Checks that a substream opens with BOF, has version 0x0600 or later and has the type the
    // caller expects: 0x0005 for the globals and 0x0010 for a worksheet.
    static void Bof(const TRegistro &r, int tipoEsperado)
    {
        if (r.tipo != Biff::Bof)
            throw TErrorBiff{QStringLiteral("a substream does not start with BOF")};
        TCursorBiff c(r.datos);
        const int version = c.u16();
        const int tipo = c.u16();
        if (version == 0x0500 || version < 0x0600)
            throw TErrorBiff{QStringLiteral("only Excel 97-2003 (BIFF8) workbooks are supported")};
        if (tipo != tipoEsperado)
            throw TErrorBiff{QStringLiteral("a substream has the wrong type")};
    }

    // The sheet name for an EXTERNSHEET entry; an unknown entry, an external workbook or a sheet
    // index past the declarations gives an empty name.
    QString Hoja_De_Ixti(int ixti) const
    {
        const int h = ixtiHoja_.value(ixti, -1);
        return h >= 0 && h < declaradas_.size() ? declaradas_[h].nombre : QString();
    }

    // Reads the globals records up to their EOF, and throws if the stream ends first. Record types
    // not listed below are skipped.
    void Globales()
    {
        Bof(regs_.Siguiente(), 0x0005);
        for (;;) {
            if (regs_.Fin())
                throw TErrorBiff{QStringLiteral("the workbook globals have no EOF")};
            const TRegistro r = regs_.Siguiente();
            TCursorBiff c(r.datos, r.cortes);
            switch (r.tipo) {
            case Biff::Eof:
                return;
            case Biff::Font: {
                TFuente f;
                f.alto = c.u16();
                f.opciones = c.u16();
                f.icv = c.u16();
                f.peso = c.u16();
                c.saltar(2);
                f.subrayado = c.u8();
                c.saltar(3);
                f.nombre = c.cadena8();
                fuentes_.append(f);
                break;
            }
            case Biff::Format: {
                const int id = c.u16();
                formatos_.insert(id, c.cadena16());
                break;
            }
            case Biff::Xf: {
                TXf x;
                x.fuente = c.u16();
                x.formato = c.u16();
                c.saltar(2);
                x.alineacion = c.u8();
                c.saltar(3);
                x.borde1 = int(c.u32());
                x.borde2 = c.u32();
                x.colores = c.u16();
                xfs_.append(x);
                break;
            }
            case Biff::Palette: {
                // At most 56 colours are taken; entries the record does not list keep their
                // defaults.
                const int n = std::min(c.u16(), 56);
                for (int i = 0; i < n; ++i) {
                    const int rr = c.u8(), g = c.u8(), b = c.u8();
                    c.saltar(1);
                    paleta_[i] = Color_Celda(rr, g, b);
                }
                break;
            }
            case Biff::BoundSheet: {
                THojaDeclarada h;
                // The offset of the sheet's BOF record, later passed to Ir_A.
                h.pos = c.u32();
                c.saltar(1);
                h.tipo = c.u8();
                h.nombre = c.cadena8();
                declaradas_.append(h);
                break;
            }
            case Biff::Sst:
                Sst(c);
                break;
            case Biff::SupBook: {
                c.u16();
                // Stored as 1 or 0 in SUPBOOK order, so an EXTERNSHEET entry's SUPBOOK index reads
                // it directly; the 0x0401 marker is what this code takes as this workbook.
                supbookInterno_.append(c.u16() == 0x0401);
                break;
            }
            case Biff::ExternSheet: {
                const int n = c.u16();
                // Each entry takes 6 bytes, so three entries need 18; a count larger than the data
                // throws before any entry is read.
                if (qsizetype(n) * 6 > c.quedan())
                    throw TErrorBiff{QStringLiteral("EXTERNSHEET counts more entries than it holds")};
                for (int i = 0; i < n; ++i) {
                    const int libro = c.u16(), primera = c.u16();
                    c.u16();
                    // The last-sheet field is ignored. Only SUPBOOK records read before this one
                    // count, and an index with no SUPBOOK maps to -1.
                    ixtiHoja_.append(supbookInterno_.value(libro, 0) ? primera : -1);
                }
                break;
            }
            case Biff::Nombre:
                Nombre(c);
                break;
            default:
                break;
            }
        }
    }

    // The total count is skipped and only the unique strings are stored, in order, so LABELSST
    // indices address them directly.
    void Sst(TCursorBiff &c)
    {
        c.u32();
        const quint32 unicas = c.u32();
        // Each string takes at least three bytes.
        if (qsizetype(unicas) > c.quedan() / 3 + 1)
            throw TErrorBiff{QStringLiteral("the shared string table counts more strings than it holds")};
        // The bound above limits this reservation: with 30 bytes left, at most 30 / 3 + 1 = 11
        // strings pass.
        sst_.reserve(qsizetype(unicas));
        for (quint32 i = 0; i < unicas; ++i)
            sst_.append(c.cadena16());
    }

    // Keeps only a built-in name (option 0x0020) whose one-character name is 0x06 and that belongs
    // to a sheet. Its itab counts from 1, so itab 1 stores the area for declaration 0, which Leer
    // uses as that sheet's print area.
    void Nombre(TCursorBiff &c)
    {
        const int opciones = c.u16();
        c.u8();
        const int largo = c.u8();
        const int cce = c.u16();
        c.u16();
        const int itab = c.u16();
        c.saltar(4);
        const QString nombre = c.cadena(largo);
        if (!(opciones & 0x0020) || nombre != QString(QChar(0x06)) || itab < 1)
            return;
        const QByteArray rgce = c.bytes(cce);
        TCursorBiff t(rgce);
        // The first area of the definition; lists of areas keep only it.
        while (t.quedan() > 0) {
            const int ptg = t.u8();
            // An area token (masked value 0x1B in any class, or 0x3B) skips a 2-byte field, reads
            // the rows and keeps the low byte of each column word; an inverted area is dropped.
            if ((ptg & 0x9F) == 0x1B || ptg == 0x3B) {
                t.u16();
                TRango a;
                a.fila1 = t.u16();
                a.fila2 = t.u16();
                a.col1 = t.u16() & 0xFF;
                a.col2 = t.u16() & 0xFF;
                if (a.fila1 <= a.fila2 && a.col1 <= a.col2)
                    areas_.insert(itab - 1, a);
                return;
            }
            // A 0x29 token only skips its 2-byte field; any other token ends the search without an
            // area.
            if (ptg == 0x29)
                t.saltar(2);
            else
                return;
        }
    }

    // Turns an XF index into a workbook style index. An index with no XF gives the default 0, an
    // XF seen before comes from the cache, and a new one is decoded and shares the index of any
    // equal style already listed.
    int Estilo_De_Xf(int ixf)
    {
        if (ixf < 0 || ixf >= xfs_.size())
            return 0;
        const auto it = estiloDeXf_.constFind(ixf);
        if (it != estiloDeXf_.cend())
            return it.value();
        const TEstiloCelda e = Estilo(xfs_[ixf]);
        int indice = indiceEstilos_.value(e, -1);
        if (indice < 0) {
            indice = int(estilos_.size());
            estilos_.append(e);
            indiceEstilos_.insert(e, indice);
        }
        estiloDeXf_.insert(ixf, indice);
        return indice;
    }

    // XF font indices of 4 and above move down by one, so XF font 5 reads list entry 4, and a
    // missing font gives the TFuente defaults. The height is halved into tamanoDecimas, so 200
    // gives 100.
    TEstiloCelda Estilo(const TXf &x) const
    {
        TEstiloCelda e;
        const int i = x.fuente < 4 ? x.fuente : x.fuente - 1;
        const TFuente f = fuentes_.value(i);
        e.fuente = f.nombre;
        e.tamanoDecimas = f.alto / 2;
        e.color = Biff::Color_Indice(f.icv, paleta_);
        e.negrita = f.peso >= 600;
        e.cursiva = f.opciones & 0x02;
        e.tachado = f.opciones & 0x08;
        e.subrayado = f.subrayado != 0;
        // A FORMAT record wins over the built-in format with the same number; an empty result
        // becomes General.
        e.formato = formatos_.value(x.formato, Biff::Formato_Interno(x.formato));
        if (e.formato.isEmpty())
            e.formato = QStringLiteral("General");
        // Horizontal codes 6 and 7 are remapped; other codes are cast straight to Alineacion.
        const int h = x.alineacion & 0x07;
        e.alineacion = h == 6 ? TEstiloCelda::Alineacion::Centro
            : h == 7          ? TEstiloCelda::Alineacion::Justificar
                              : TEstiloCelda::Alineacion(h);
        e.ajustar = x.alineacion & 0x08;
        // Bits 4 to 6 hold the vertical alignment, capped at 3.
        const int v = (x.alineacion >> 4) & 0x07;
        e.vertical = TEstiloCelda::AlineacionVertical(std::min(v, 3));
        // borde1 holds four 4-bit line styles in its low 16 bits and two 7-bit colour indices at
        // bits 16 and 23; borde2 holds the other two at bits 0 and 7. For borde1 = 0x00080012, the
        // lines are 2 and 1 and the first colour index is 8.
        const int lineas[4] = {x.borde1 & 0xF, (x.borde1 >> 4) & 0xF, (x.borde1 >> 8) & 0xF, (x.borde1 >> 12) & 0xF};
        const int colores[4] = {(x.borde1 >> 16) & 0x7F, (x.borde1 >> 23) & 0x7F, int(x.borde2 & 0x7F),
                                int((x.borde2 >> 7) & 0x7F)};
        for (int b = 0; b < 4; ++b) {
            e.bordes[b] = Linea_De(lineas[b]);
            // A border colour is set only where a line is drawn.
            if (lineas[b])
                e.colorBordes[b] = Biff::Color_Indice(colores[b], paleta_);
        }
        // Any non-zero value in bits 26 to 31 of borde2 sets the fill from the low 7 bits of
        // colores.
        if ((x.borde2 >> 26) != 0)
            e.relleno = Biff::Color_Indice(x.colores & 0x7F, paleta_);
        return e;
    }

    // A 16-bit row always fits the cell key; a column at or past kMaxColumnas throws.
    static void Posicion(TCursorBiff &c, int &fila, int &col)
    {
        fila = c.u16();
        col = c.u16();
        if (col >= kMaxColumnas)
            throw TErrorBiff{QStringLiteral("a cell lies outside the sheet")};
    }

    // An empty value with the default style removes the cell, so the map holds only cells with a
    // value or a style; anything else replaces what the key held.
    void Poner(THojaCalculo &h, int fila, int col, int ixf, const TValorCelda &v)
    {
        TCelda celda;
        celda.valor = v;
        celda.estilo = Estilo_De_Xf(ixf);
        if (v.Es_Vacio() && celda.estilo == 0)
            h.celdas.remove(Clave_Celda(fila, col));
        else
            h.celdas.insert(Clave_Celda(fila, col), celda);
    }

    // Reads one worksheet from its BOF to its EOF. Cells that point to shared formulas are
    // collected and resolved at EOF, so a SHRFMLA may come after the cells that use it.
    // esperaTexto and ultimaFormula tie a STRING record to the FORMULA read just before it.
    void Hoja(quint32 pos, THojaCalculo &h)
    {
        regs_.Ir_A(pos);
        Bof(regs_.Siguiente(), 0x0010);
        QList<TCompartida> compartidas;
        QList<TPendiente> pendientes;
        quint32 ultimaFormula = 0;
        bool esperaTexto = false;
        bool inmovilizada = false;
        for (;;) {
            if (regs_.Fin())
                throw TErrorBiff{QStringLiteral("a sheet has no EOF")};
            const TRegistro r = regs_.Siguiente();
            TCursorBiff c(r.datos, r.cortes);
            int fila, col;
            switch (r.tipo) {
            case Biff::Eof:
                Resolver_Compartidas(h, compartidas, pendientes);
                return;
            case Biff::DefColWidth:
                h.anchoDefecto = std::clamp(c.u16(), 0, 255);
                break;
            case Biff::Window2:
                // The frozen flag decides whether a later PANE is kept, so WINDOW2 must come
                // first.
                inmovilizada = c.u16() & Biff::kVentanaInmovilizada;
                break;
            case Biff::Pane:
                // Only frozen panes are kept; a split that is not frozen is a view setting.
                if (inmovilizada) {
                    // PANE gives the split column before the split row; counts outside the sheet
                    // become 0.
                    const int columnas = c.u16(), filas = c.u16();
                    h.columnasFijas = columnas < kMaxColumnas ? columnas : 0;
                    h.filasFijas = filas < kMaxFilas ? filas : 0;
                }
                break;
            case Biff::DefaultRowHeight:
                c.u16();
                // The first field is skipped, and the height is clamped to 1..8192 twips.
                h.altoDefecto = std::clamp(c.u16(), 1, 8192);
                break;
            case Biff::ColInfo: {
                // Only the last column is clamped; a first column past it leaves the loop empty.
                const int primera = c.u16(), ultima = std::min(c.u16(), kMaxColumnas - 1);
                const int ancho = c.u16();
                c.u16();
                const int opciones = c.u16();
                for (int k = primera; k <= ultima; ++k) {
                    // Widths equal to the default (8 characters gives 2048) are not stored, since
                    // Ancho_Columna returns the default anyway; the comparison uses the
                    // DEFCOLWIDTH read so far.
                    if (ancho != h.anchoDefecto * 256)
                        h.anchos.insert(k, ancho);
                    if (opciones & 0x01)
                        h.columnasOcultas.insert(k);
                }
                break;
            }
            case Biff::Row: {
                fila = c.u16();
                c.saltar(4);
                // The low 15 bits are the height, which is kept only when option 0x40 is set;
                // option 0x20 hides the row.
                const int alto = c.u16() & 0x7FFF;
                c.saltar(4);
                const int opciones = c.u16();
                if (opciones & 0x40)
                    h.altos.insert(fila, alto);
                if (opciones & 0x20)
                    h.filasOcultas.insert(fila);
                break;
            }
            case Biff::Number:
                Posicion(c, fila, col);
                {
                    const int ixf = c.u16();
                    Poner(h, fila, col, ixf, Numero_Leido(c.f64()));
                }
                break;
            case Biff::Rk:
                Posicion(c, fila, col);
                {
                    const int ixf = c.u16();
                    Poner(h, fila, col, ixf, Numero_Leido(Numero_Rk(c.u32())));
                }
                break;
            case Biff::MulRk:
            case Biff::MulBlank: {
                Posicion(c, fila, col);
                const int tam = r.tipo == Biff::MulRk ? 6 : 2;
                // The record ends with a 2-byte last column, so 20 bytes left after the position
                // hold (20 - 2) / 6 = 3 RK entries, or 9 blank entries.
                const qsizetype n = (c.quedan() - 2) / tam;
                // A run reaching past the last column throws before any of its cells is stored.
                if (col + n > kMaxColumnas)
                    throw TErrorBiff{QStringLiteral("a cell lies outside the sheet")};
                for (qsizetype i = 0; i < n; ++i) {
                    const int ixf = c.u16();
                    const TValorCelda v = tam == 6 ? Numero_Leido(Numero_Rk(c.u32())) : TValorCelda{};
                    Poner(h, fila, col + int(i), ixf, v);
                }
                break;
            }
            case Biff::Blank:
                Posicion(c, fila, col);
                // A blank with the default style removes the cell through Poner.
                Poner(h, fila, col, c.u16(), {});
                break;
            case Biff::LabelSst: {
                Posicion(c, fila, col);
                const int ixf = c.u16();
                const quint32 i = c.u32();
                // An index past the shared string table throws.
                if (i >= quint32(sst_.size()))
                    throw TErrorBiff{QStringLiteral("a cell names a shared string that does not exist")};
                Poner(h, fila, col, ixf, TValorCelda::Texto(sst_[qsizetype(i)]));
                break;
            }
            case Biff::Label: {
                Posicion(c, fila, col);
                const int ixf = c.u16();
                Poner(h, fila, col, ixf, TValorCelda::Texto(c.cadena16()));
                break;
            }
            case Biff::BoolErr: {
                Posicion(c, fila, col);
                const int ixf = c.u16();
                // The first byte is the boolean or error code; a non-zero second byte makes it an
                // error.
                const int valor = c.u8();
                Poner(h, fila, col, ixf, c.u8() ? TValorCelda::Error(TErrorCelda(valor)) : TValorCelda::Logico(valor));
                break;
            }
            case Biff::Formula:
                Posicion(c, fila, col);
                esperaTexto = Formula(c, h, fila, col, pendientes);
                // Kept so that a following STRING record can give this cell its text.
                ultimaFormula = Clave_Celda(fila, col);
                break;
            case Biff::String:
                // Only the first STRING after a string-result FORMULA is used; the flag is then
                // cleared, and the next FORMULA sets it anew.
                if (esperaTexto) {
                    auto it = h.celdas.find(ultimaFormula);
                    if (it != h.celdas.end())
                        it->valor = TValorCelda::Texto(c.cadena16());
                    esperaTexto = false;
                }
                break;
            case Biff::ShrFmla: {
                TCompartida s;
                // Rows are 16-bit and columns one byte each; 2 bytes are skipped before the token
                // length.
                s.rango.fila1 = c.u16();
                s.rango.fila2 = c.u16();
                s.rango.col1 = c.u8();
                s.rango.col2 = c.u8();
                c.saltar(2);
                s.rgce = c.bytes(c.u16());
                compartidas.append(s);
                break;
            }
            case Biff::MergedCells: {
                const int n = c.u16();
                // Each range takes 8 bytes, and the count is checked before reading. Inverted
                // ranges, ranges past the last column and single cells are dropped.
                if (qsizetype(n) * 8 > c.quedan())
                    throw TErrorBiff{QStringLiteral("MERGEDCELLS counts more ranges than it holds")};
                for (int i = 0; i < n; ++i) {
                    TRango m;
                    m.fila1 = c.u16();
                    m.fila2 = c.u16();
                    m.col1 = c.u16();
                    m.col2 = c.u16();
                    if (m.fila1 <= m.fila2 && m.col1 <= m.col2 && m.col2 < kMaxColumnas && !m.Es_Celda())
                        h.combinadas.append(m);
                }
                break;
            }
            default:
                break;
            }
        }
    }

    // Gives true when a STRING record with the text result follows.
    bool Formula(TCursorBiff &c, THojaCalculo &h, int fila, int col, QList<TPendiente> &pendientes)
    {
        const int ixf = c.u16();
        const QByteArray resultado = c.bytes(8);
        c.u16();
        c.u32();
        const QByteArray rgce = c.bytes(c.u16());
        TCursorBiff res(resultado);
        TValorCelda v;
        bool texto = false;
        // When bytes 6 and 7 are both 0xFF the result is not a number: byte 0 gives its type and
        // byte 2 its value. Type 0 is a string whose text comes in the STRING record, and any type
        // other than 0 to 2 becomes empty text. Any other result is a double.
        if (quint8(resultado[6]) == 0xFF && quint8(resultado[7]) == 0xFF) {
            const int tipo = res.u8();
            res.u8();
            const int valor = res.u8();
            if (tipo == 0) {
                v = TValorCelda::Texto({});
                texto = true;
            } else if (tipo == 1) {
                v = TValorCelda::Logico(valor);
            } else if (tipo == 2) {
                v = TValorCelda::Error(TErrorCelda(valor));
            } else {
                v = TValorCelda::Texto({});
            }
        } else {
            v = Numero_Leido(res.f64());
        }
        // The cached value and style are set first; the formula then goes onto the cell that
        // operator[] yields for the same key.
        Poner(h, fila, col, ixf, v);
        TCelda &celda = h.celdas[Clave_Celda(fila, col)];
        int filaBase = fila, colBase = col;
        auto arbol = std::make_shared<TNodoFormula>();
        // Decodificar may change filaBase and colBase; for a shared formula they give the anchor
        // that must match a SHRFMLA range. A tree is kept only for Resultado::Formula, and other
        // results leave just the cached value.
        const auto r = TFormulaBiff::Decodificar(rgce, [this](int i) { return Hoja_De_Ixti(i); }, filaBase, colBase, *arbol);
        if (r == TFormulaBiff::Resultado::Formula)
            celda.formula = std::move(arbol);
        else if (r == TFormulaBiff::Resultado::Compartida)
            pendientes.append({Clave_Celda(fila, col), filaBase, colBase});
        return texto;
    }

    // For each pending cell, the first SHRFMLA whose top-left corner is the anchor and whose range
    // holds the cell is decoded at that cell's own row and column, so relative references follow
    // the cell. A pending cell with no match keeps only its cached value.
    void Resolver_Compartidas(THojaCalculo &h, const QList<TCompartida> &compartidas, const QList<TPendiente> &pendientes)
    {
        for (const TPendiente &p : pendientes) {
            const int fila = Fila_Clave(p.clave), col = Columna_Clave(p.clave);
            for (const TCompartida &s : compartidas) {
                if (s.rango.fila1 != p.filaBase || s.rango.col1 != p.colBase || !s.rango.Contiene(fila, col))
                    continue;
                // Copies, since Decodificar may change the row and column it receives.
                int f = fila, k = col;
                auto arbol = std::make_shared<TNodoFormula>();
                if (TFormulaBiff::Decodificar(s.rgce, [this](int i) { return Hoja_De_Ixti(i); }, f, k, *arbol)
                    == TFormulaBiff::Resultado::Formula)
                    h.celdas[p.clave].formula = std::move(arbol);
                break;
            }
        }
    }
};
}

// A failed open reports QFile's message; otherwise the whole file is read into memory.
bool TLectorXls::Leer_Fichero(const QString &ruta, TLibroCalculo &libro, QString &error, const TProgreso &progreso)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    return Leer(f.readAll(), libro, error, progreso);
}

// If the OLE extraction fails, the container's message stands and progress still ends at 100.
bool TLectorXls::Leer(const QByteArray &fichero, TLibroCalculo &libro, QString &error, const TProgreso &progreso)
{
    QByteArray flujo;
    if (!TContenedorOle::Leer_Flujo(fichero, flujo, error)) {
        if (progreso)
            progreso(100);
        return false;
    }
    return Leer_Flujo(flujo, libro, error, progreso);
}

// Parses into a fresh workbook and loads it into libro only when no TErrorBiff was thrown, so a
// damaged file leaves libro as it was. Progress always ends at 100, whether or not reading
// succeeded.
bool TLectorXls::Leer_Flujo(const QByteArray &flujo, TLibroCalculo &libro, QString &error, const TProgreso &progreso)
{
    if (progreso)
        progreso(0);
    bool ok = false;
    try {
        TLibroCalculo nuevo;
        TLector(flujo, progreso).Leer(nuevo);
        libro.Cargar(nuevo.Hojas(), nuevo.Estilos());
        ok = true;
    } catch (const TErrorBiff &e) {
        error = QStringLiteral("Damaged Excel 97-2003 workbook: %1").arg(e.texto);
    }
    if (progreso)
        progreso(100);
    return ok;
}
