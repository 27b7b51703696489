/*
 * Turns a TLibroCalculo into a binary workbook stream and, through TContenedorOle, into a compound
 * file. TEscritor first fits the used colours into a 56-entry palette, maps the upper-cased sheet
 * names to their indices and gathers the shared string table. Flujo then writes the global records
 * and one substream per sheet, patching each BOUNDSHEET with the offset where its sheet starts.
 * TFlujo frames every record with its header, and TContinuado splits long string records into
 * CONTINUE records. Escritir_Fichero saves the result through QSaveFile.
 */
#include "formats/workbook/EscritorXls.h"

#include "formats/workbook/BytesBiff.h"
#include "formats/workbook/ContenedorOle.h"
#include "formats/workbook/FormulaBiff.h"
#include "formats/workbook/TablasBiff.h"

#include <QHash>
#include <QSaveFile>
#include <QtEndian>

namespace {
// Records go into one stream; long strings spill into CONTINUE records,
// each continuation starting with its option byte.
class TFlujo {
public:
    // The whole stream; BOUNDSHEET offsets are patched into it by position after it has grown.
    QByteArray b;

    void Registro(quint16 tipo, const QByteArray &datos)
    {
        // The header is the record type and then the body size, each as two little-endian bytes.
        TBytesBiff cab;
        cab.u16(tipo).u16(int(datos.size()));
        b += cab.datos();
        b += datos;
    }
    void Registro(quint16 tipo, const TBytesBiff &datos) { Registro(tipo, datos.datos()); }

    // A record made of a fixed part and strings, split at 8224 bytes.
    class TContinuado {
    public:
        // Collects one record body in actual_; each Cortar or Terminar sends out what has been
        // collected, as tipo_ the first time and as Continue after that.
        TContinuado(TFlujo &f, quint16 tipo) : f_(f), tipo_(tipo) {}
        void Fijo(const QByteArray &d) { actual_ += d; }
        void Cadena16(const QString &s)
        {
            const QString t = s.left(32767);
            bool latin = true;
            for (QChar c : t)
                latin = latin && c.unicode() <= 0xFF;
            // The width is chosen once for the whole string, so every continuation of it repeats
            // the same option byte.
            const int tam = latin ? 1 : 2;
            // The count, the option byte and one character stay together.
            if (actual_.size() + 3 + tam > Biff::kMaxDatosRegistro)
                Cortar();
            TBytesBiff cab;
            cab.u16(int(t.size())).u8(latin ? 0 : 1);
            actual_ += cab.datos();
            qsizetype i = 0;
            while (i < t.size()) {
                // The restarted record opens with the option byte that TCursorBiff::cadena reads
                // at a boundary. With 8220 bytes used and Latin-1 text, the 3 header bytes and one
                // character still fit, reaching 8224; the next character cuts, and the new record
                // takes 1 option byte plus up to 8223 characters.
                if (actual_.size() + tam > Biff::kMaxDatosRegistro) {
                    Cortar();
                    actual_ += char(latin ? 0 : 1);
                }
                // With two-byte characters and only the option byte used, (8224 - 1) / 2 gives
                // 4111 characters.
                const qsizetype caben = (Biff::kMaxDatosRegistro - actual_.size()) / tam;
                const qsizetype n = std::min<qsizetype>(caben, t.size() - i);
                if (latin) {
                    actual_ += t.mid(i, n).toLatin1();
                } else {
                    TBytesBiff u;
                    for (qsizetype k = 0; k < n; ++k)
                        u.u16(t[i + k].unicode());
                    actual_ += u.datos();
                }
                i += n;
            }
        }
        void Terminar()
        {
            // Terminar must be called after the last string, because the final part is only sent
            // here.
            f_.Registro(primero_ ? tipo_ : quint16(Biff::Continue), actual_);
            actual_.clear();
        }

    private:
        TFlujo &f_;
        quint16 tipo_;
        QByteArray actual_;
        bool primero_ = true;
        // Once the first part has gone out, every later part is written as a Continue record.
        void Cortar()
        {
            Terminar();
            primero_ = false;
        }
    };
};

// Line kinds become the numbers written into the XF border fields; Ninguna, and any value outside
// the switch, give 0.
int Linea_Biff(TEstiloCelda::Linea l)
{
    switch (l) {
    case TEstiloCelda::Linea::Ninguna: return 0;
    case TEstiloCelda::Linea::Fina: return 1;
    case TEstiloCelda::Linea::Gruesa: return 5;
    case TEstiloCelda::Linea::Doble: return 6;
    }
    return 0;
}

// Fonts are deduplicated on this key. The colour is already a palette index, so two styles whose
// colours map to the same slot share a font.
struct TClaveFuente {
    QString nombre;
    int tamano, color;
    bool negrita, cursiva, subrayado, tachado;
    bool operator==(const TClaveFuente &) const = default;
};
size_t qHash(const TClaveFuente &f, size_t s = 0)
{
    return qHashMulti(s, f.nombre, f.tamano, f.color, f.negrita, f.cursiva, f.subrayado, f.tachado);
}

class TEscritor {
public:
    // The palette, the sheet index and the string table must be ready before Flujo, because
    // Fuentes, Xfs, Formula and Celda read icv_, indiceHoja_ and indiceSst_. Names are upper-cased
    // so that formula references match them regardless of case.
    explicit TEscritor(const TLibroCalculo &libro) : libro_(libro)
    {
        std::copy(std::begin(Biff::kPaleta), std::end(Biff::kPaleta), paleta_);
        Preparar_Paleta();
        for (int i = 0; i < libro.Num_Hojas(); ++i)
            indiceHoja_.insert(libro.Hoja(i).nombre.toUpper(), i);
        Preparar_Sst();
    }

    QByteArray Flujo()
    {
        Globales();
        for (int i = 0; i < libro_.Num_Hojas(); ++i) {
            // BOUNDSHEET holds where its sheet starts, known only now.
            qToLittleEndian(quint32(flujo_.b.size()), flujo_.b.data() + posHojas_[i]);
            // Only the first sheet gets the window flags of the selected sheet.
            Hoja(libro_.Hoja(i), i == 0);
        }
        return flujo_.b;
    }

private:
    const TLibroCalculo &libro_;
    TFlujo flujo_;
    QList<qsizetype> posHojas_;
    TColor paleta_[56];
    QHash<TColor, int> icv_;
    QHash<QString, int> indiceHoja_;
    QHash<QString, quint32> indiceSst_;
    QStringList sst_;
    quint32 totalSst_ = 0;

    // Colours that already appear in the default palette keep their slot, and their index is the
    // slot plus 8. The others take free slots from the end of the palette.
    void Preparar_Paleta()
    {
        QList<TColor> usados;
        auto usar = [&](TColor c) {
            if (c != kColorAuto && !usados.contains(c))
                usados.append(c);
        };
        for (const TEstiloCelda &e : libro_.Estilos()) {
            usar(e.color);
            usar(e.relleno);
            for (TColor c : e.colorBordes)
                usar(c);
        }
        QList<bool> fijo(56, false);
        QList<TColor> faltan;
        for (TColor c : usados) {
            const int i = int(std::find(paleta_, paleta_ + 56, c) - paleta_);
            if (i < 56) {
                fijo[i] = true;
                icv_.insert(c, 8 + i);
            } else {
                faltan.append(c);
            }
        }
        // New colours take the last palette slots no used colour needs.
        int libre = 55;
        for (TColor c : faltan) {
            while (libre >= 0 && fijo[libre])
                --libre;
            // For example, with 60 used colours none of which is in the default palette, the first
            // 56 fill slots 55 down to 0, and the last 4 borrow the nearest entry of the palette
            // as rewritten so far.
            if (libre < 0) {
                icv_.insert(c, 8 + Mas_Cercano(c));
                continue;
            }
            paleta_[libre] = c;
            fijo[libre] = true;
            icv_.insert(c, 8 + libre);
        }
    }

    // Squared distance over the three 8-bit channels, with ties going to the lower slot; 0x102030
    // against black gives 16² + 32² + 48² = 3584.
    int Mas_Cercano(TColor c) const
    {
        int mejor = 0;
        long distancia = -1;
        for (int i = 0; i < 56; ++i) {
            long d = 0;
            for (int s : {0, 8, 16}) {
                const long x = long((c >> s) & 0xFF) - long((paleta_[i] >> s) & 0xFF);
                d += x * x;
            }
            if (distancia < 0 || d < distancia) {
                distancia = d;
                mejor = i;
            }
        }
        return mejor;
    }

    // Both automatic and unmapped colours give the caller's fallback index.
    int Icv(TColor c, int automatico) const { return c == kColorAuto ? automatico : icv_.value(c, automatico); }

    // totalSst_ counts every text cell without a formula, repeats included, while sst_ keeps each
    // distinct string once in order of first appearance; LABELSST records point into sst_.
    void Preparar_Sst()
    {
        for (const THojaCalculo &h : libro_.Hojas())
            for (const TCelda &c : h.celdas)
                if (!c.formula && c.valor.tipo == TValorCelda::Tipo::Texto) {
                    ++totalSst_;
                    if (!indiceSst_.contains(c.valor.texto)) {
                        indiceSst_.insert(c.valor.texto, quint32(sst_.size()));
                        sst_.append(c.valor.texto);
                    }
                }
    }

    // The order of these records is fixed: fonts, formats and XFs before STYLE and PALETTE, and
    // BOUNDSHEET before the references and names that use sheet indices.
    void Globales()
    {
        flujo_.Registro(Biff::Bof, TBytesBiff().u16(0x0600).u16(0x0005).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000406));
        flujo_.Registro(Biff::CodePage, TBytesBiff().u16(1200));
        flujo_.Registro(Biff::Window1, TBytesBiff().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(600));
        flujo_.Registro(Biff::DateMode, TBytesBiff().u16(0));
        // Both lists get one entry per style, by style index, and Xfs reads them in step.
        QList<int> fuenteDeEstilo;
        Fuentes(fuenteDeEstilo);
        QList<int> formatoDeEstilo;
        Formatos(formatoDeEstilo);
        Xfs(fuenteDeEstilo, formatoDeEstilo);
        flujo_.Registro(Biff::Style, TBytesBiff().u16(0x8000).u8(0).u8(0xFF));
        TBytesBiff paleta;
        paleta.u16(56);
        for (TColor c : paleta_)
            paleta.u8(int((c >> 16) & 0xFF)).u8(int((c >> 8) & 0xFF)).u8(int(c & 0xFF)).u8(0);
        flujo_.Registro(Biff::Palette, paleta);
        for (int i = 0; i < libro_.Num_Hojas(); ++i) {
            TBytesBiff b;
            b.u32(0).u8(0).u8(0).cadena8(libro_.Hoja(i).nombre);
            // Adding 4 skips the record header and lands on the u32(0) placeholder at the start of
            // the body.
            posHojas_.append(flujo_.b.size() + 4);
            flujo_.Registro(Biff::BoundSheet, b);
        }
        // One EXTERNSHEET entry per sheet, in sheet order: ixti = sheet index.
        flujo_.Registro(Biff::SupBook, TBytesBiff().u16(libro_.Num_Hojas()).u16(0x0401));
        TBytesBiff ext;
        ext.u16(libro_.Num_Hojas());
        for (int i = 0; i < libro_.Num_Hojas(); ++i)
            ext.u16(0).u16(i).u16(i);
        flujo_.Registro(Biff::ExternSheet, ext);
        for (int i = 0; i < libro_.Num_Hojas(); ++i)
            if (const auto &a = libro_.Hoja(i).areaImpresion)
                Area_Impresion(i, *a);
        Sst();
        flujo_.Registro(Biff::Eof, QByteArray());
    }

    void Fuentes(QList<int> &fuenteDeEstilo)
    {
        QHash<TClaveFuente, int> indice;
        QList<TClaveFuente> lista;
        for (const TEstiloCelda &e : libro_.Estilos()) {
            const TClaveFuente k{e.fuente, e.tamanoDecimas, Icv(e.color, Biff::kColorAutomatico), e.negrita,
                                 e.cursiva, e.subrayado, e.tachado};
            // The first style's font also fills positions 0 to 3, so that style maps to font 0.
            if (lista.isEmpty()) {
                lista = {k, k, k, k};  // fonts 0 to 3 are the default font
                indice.insert(k, 0);
            }
            int i = indice.value(k, -1);
            if (i < 0) {
                // When a fifth distinct font takes list position 4, its FONT record is the fifth
                // one written, and its styles refer to it as 5.
                i = int(lista.size());
                lista.append(k);
                indice.insert(k, i);
            }
            // Font index 4 does not exist in the format.
            fuenteDeEstilo.append(i < 4 ? i : i + 1);
        }
        for (const TClaveFuente &k : lista) {
            TBytesBiff b;
            // The size is doubled and clamped to 20..8191, so 100 gives 200 and 5 gives 20.
            b.u16(std::clamp(k.tamano * 2, 20, 8191)).u16((k.cursiva ? 0x02 : 0) | (k.tachado ? 0x08 : 0)).u16(k.color);
            b.u16(k.negrita ? 700 : 400).u16(0).u8(k.subrayado ? 1 : 0).u8(0).u8(0).u8(0).cadena8(k.nombre);
            flujo_.Registro(Biff::Font, b);
        }
    }

    void Formatos(QList<int> &formatoDeEstilo)
    {
        QHash<QString, int> propios;
        for (const TEstiloCelda &e : libro_.Estilos()) {
            // Known built-in formats use their own id. Other format strings get ids from
            // kPrimerFormatoPropio upward in order of first use, with one FORMAT record per
            // distinct string.
            int id = Biff::Id_Formato_Interno(e.formato);
            if (id < 0) {
                id = propios.value(e.formato, -1);
                if (id < 0) {
                    id = Biff::kPrimerFormatoPropio + int(propios.size());
                    propios.insert(e.formato, id);
                    flujo_.Registro(Biff::Format, TBytesBiff().u16(id).cadena16(e.formato));
                }
            }
            formatoDeEstilo.append(id);
        }
    }

    void Xfs(const QList<int> &fuenteDeEstilo, const QList<int> &formatoDeEstilo)
    {
        // The kXfPorDefecto default XFs come first, which is why Xf() adds that count to a style
        // index.
        for (int i = 0; i < Biff::kXfPorDefecto; ++i)
            flujo_.Registro(Biff::Xf, TBytesBiff().u16(0).u16(0).u16(0xFFF5).u8(0x20).u8(0).u16(i ? 0xF400 : 0)
                                          .u32(0).u32(0).u16(0x20C0));
        const auto &estilos = libro_.Estilos();
        for (int i = 0; i < estilos.size(); ++i) {
            const TEstiloCelda &e = estilos[i];
            // Horizontal alignment takes the low bits, wrapping bit 3, and vertical alignment
            // starts at bit 4.
            const int alc = int(e.alineacion) | (e.ajustar ? 0x08 : 0) | int(e.vertical) << 4;
            int lineas[4], colores[4];
            for (int b = 0; b < 4; ++b) {
                lineas[b] = Linea_Biff(e.bordes[b]);
                // Edges without a line get colour 0; automatic or unmapped colours fall back to
                // 64.
                colores[b] = lineas[b] ? Icv(e.colorBordes[b], 64) : 0;
            }
            // The four 4-bit line codes fill the low 16 bits; the colours of the first two edges
            // start at bits 16 and 23, and borde2 carries the other two.
            const quint32 borde1 = quint32(lineas[0] | lineas[1] << 4 | lineas[2] << 8 | lineas[3] << 12)
                | quint32(colores[0]) << 16 | quint32(colores[1]) << 23;
            const bool relleno = e.relleno != kColorAuto;
            const quint32 borde2 = quint32(colores[2] | colores[3] << 7) | (relleno ? 1u << 26 : 0u);
            const int colorRelleno = relleno ? Icv(e.relleno, 64) | 64 << 7 : 0x20C0;
            // Attributes that differ from the Normal style; a plain General
            // format left unflagged lets readers pick one for formula results.
            const int usados = (formatoDeEstilo[i] ? 0x0400 : 0) | (fuenteDeEstilo[i] ? 0x0800 : 0)
                | (alc != 0x20 ? 0x1000 : 0) | ((borde1 | borde2) & 0x03FFFFFF ? 0x2000 : 0) | (relleno ? 0x4000 : 0);
            // Font, format, the remaining bytes of the head, the alignment, the used-attribute
            // flags, both border words and the fill colour, in that order.
            flujo_.Registro(Biff::Xf, TBytesBiff().u16(fuenteDeEstilo[i]).u16(formatoDeEstilo[i]).u16(0x0001).u8(alc)
                                          .u8(0).u16(usados).u32(borde1).u32(borde2).u16(colorRelleno));
        }
    }

    void Area_Impresion(int hoja, const TRango &a)
    {
        TBytesBiff rgce;
        // Sheet i can be written directly as its EXTERNSHEET index because Globales gives entry i
        // to sheet i.
        rgce.u8(0x3B).u16(hoja).u16(a.fila1).u16(a.fila2).u16(a.col1).u16(a.col2);
        TBytesBiff b;
        // The length field before the formula holds the size of rgce, so the bytes appended at the
        // end must be exactly those tokens.
        b.u16(0x0020).u8(0).u8(1).u16(int(rgce.size())).u16(0).u16(hoja + 1).u32(0).u8(0).u8(0x06).bytes(rgce.datos());
        flujo_.Registro(Biff::Nombre, b);
    }

    void Sst()
    {
        // The fixed part holds the total count of text cells and the count of distinct strings;
        // the strings that follow spill into CONTINUE records as needed.
        TFlujo::TContinuado sst(flujo_, Biff::Sst);
        sst.Fijo(TBytesBiff().u32(totalSst_).u32(quint32(sst_.size())).datos());
        for (const QString &s : std::as_const(sst_))
            sst.Cadena16(s);
        sst.Terminar();
    }

    int Xf(int estilo) const { return Biff::kXfPorDefecto + estilo; }

    void Hoja(const THojaCalculo &h, bool primera)
    {
        // Each sheet is a substream of its own, opened by a BOF and closed by an EOF.
        flujo_.Registro(Biff::Bof, TBytesBiff().u16(0x0600).u16(0x0010).u16(0x0DBB).u16(0x07CC).u32(0x000100C1).u32(0x00000406));
        flujo_.Registro(Biff::DefaultRowHeight, TBytesBiff().u16(0).u16(h.altoDefecto));
        flujo_.Registro(Biff::DefColWidth, TBytesBiff().u16(h.anchoDefecto));
        Columnas(h);
        const TRango d = h.Dimensiones();
        TBytesBiff dim;
        // A sheet without cells writes all zeros. Otherwise the last row and column are written
        // one past the end, so cells in rows 2 to 9 and columns 1 to 3 give 2, 10, 1, 4.
        if (h.celdas.isEmpty())
            dim.u32(0).u32(0).u16(0).u16(0).u16(0);
        else
            dim.u32(quint32(d.fila1)).u32(quint32(d.fila2 + 1)).u16(d.col1).u16(d.col2 + 1).u16(0);
        flujo_.Registro(Biff::Dimensions, dim);
        Filas_Y_Celdas(h);
        const bool fijas = h.filasFijas > 0 || h.columnasFijas > 0;
        // The frozen-pane flags are added whenever the sheet has any fixed rows or columns.
        const int opciones = (primera ? 0x06B6 : 0x04B6) | (fijas ? Biff::kVentanaInmovilizada | Biff::kInmovilizadaSinDivision : 0);
        flujo_.Registro(Biff::Window2, TBytesBiff().u16(opciones).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0));
        if (fijas) {
            // The active pane: bottom-right with both splits, else the one below or right.
            const int activo = h.filasFijas > 0 && h.columnasFijas > 0 ? 0 : h.filasFijas > 0 ? 2 : 1;
            // The split position and the first visible row and column of the lower pane are both
            // the fixed counts.
            flujo_.Registro(Biff::Pane, TBytesBiff().u16(h.columnasFijas).u16(h.filasFijas).u16(h.filasFijas)
                                            .u16(h.columnasFijas).u16(activo));
        }
        // Merged ranges go out in batches of 1026, since 2 + 1026 × 8 = 8210 bytes fits in one
        // record. For example, 2100 ranges are written as 1026, 1026 and 48.
        for (qsizetype i = 0; i < h.combinadas.size(); i += 1026) {
            const qsizetype n = std::min<qsizetype>(1026, h.combinadas.size() - i);
            TBytesBiff b;
            b.u16(int(n));
            for (qsizetype k = i; k < i + n; ++k) {
                const TRango &m = h.combinadas[k];
                b.u16(m.fila1).u16(m.fila2).u16(m.col1).u16(m.col2);
            }
            flujo_.Registro(Biff::MergedCells, b);
        }
        flujo_.Registro(Biff::Eof, QByteArray());
    }

    void Columnas(const THojaCalculo &h)
    {
        // Only columns with their own width or hidden ones are written; the rest take DEFCOLWIDTH.
        QSet<int> columnas(h.columnasOcultas);
        for (auto it = h.anchos.cbegin(); it != h.anchos.cend(); ++it)
            columnas.insert(it.key());
        QList<int> orden(columnas.begin(), columnas.end());
        std::sort(orden.begin(), orden.end());
        // One record per run of adjacent columns that look the same.
        for (qsizetype i = 0; i < orden.size();) {
            // For example, columns 2, 3 and 4 with one width and a hidden column 6 give two
            // records, 2..4 and 6..6.
            const int primera = orden[i];
            const int ancho = h.Ancho_Columna(primera);
            const bool oculta = h.columnasOcultas.contains(primera);
            qsizetype j = i + 1;
            while (j < orden.size() && orden[j] == orden[j - 1] + 1 && h.Ancho_Columna(orden[j]) == ancho
                   && h.columnasOcultas.contains(orden[j]) == oculta)
                ++j;
            flujo_.Registro(Biff::ColInfo, TBytesBiff().u16(primera).u16(orden[j - 1]).u16(ancho).u16(Biff::kXfPorDefecto)
                                               .u16(oculta ? 0x0003 : 0x0002).u16(0));
            i = j;
        }
    }

    void Filas_Y_Celdas(const THojaCalculo &h)
    {
        // A row gets a ROW record when it is hidden, has its own height or holds any cell.
        QSet<int> filas(h.filasOcultas);
        for (auto it = h.altos.cbegin(); it != h.altos.cend(); ++it)
            filas.insert(it.key());
        for (auto it = h.celdas.cbegin(); it != h.celdas.cend(); ++it)
            filas.insert(Fila_Clave(it.key()));
        QList<int> orden(filas.begin(), filas.end());
        std::sort(orden.begin(), orden.end());
        // Blocks of 32 rows: their ROW records, then their cells.
        for (qsizetype i = 0; i < orden.size();) {
            // For example, rows 5, 31 and 40 fall into block 0 (5 and 31) and block 1 (40).
            const int bloque = orden[i] / 32;
            qsizetype j = i;
            for (; j < orden.size() && orden[j] / 32 == bloque; ++j)
                Fila(h, orden[j]);
            // The walk begins at Clave_Celda(bloque * 32, 0) and stops at the first cell of a
            // later block, so it depends on cell keys sorting by row and then by column.
            for (auto it = h.celdas.lowerBound(Clave_Celda(bloque * 32, 0));
                 it != h.celdas.cend() && Fila_Clave(it.key()) / 32 == bloque; ++it)
                Celda(Fila_Clave(it.key()), Columna_Clave(it.key()), it.value());
            i = j;
        }
    }

    void Fila(const THojaCalculo &h, int fila)
    {
        // The first used column and one past the last one; a row without cells keeps 0 and 0.
        int primera = 0, ultima = 0;
        auto it = h.celdas.lowerBound(Clave_Celda(fila, 0));
        if (it != h.celdas.cend() && Fila_Clave(it.key()) == fila) {
            primera = Columna_Clave(it.key());
            for (; it != h.celdas.cend() && Fila_Clave(it.key()) == fila; ++it)
                ultima = Columna_Clave(it.key()) + 1;
        }
        int opciones = 0x0100;
        // Flag 0x0040 is set for a row with its own height and 0x0020 for a hidden row.
        if (h.altos.contains(fila))
            opciones |= 0x0040;
        if (h.filasOcultas.contains(fila))
            opciones |= 0x0020;
        flujo_.Registro(Biff::Row, TBytesBiff().u16(fila).u16(primera).u16(ultima).u16(h.Alto_Fila(fila)).u16(0).u16(0)
                                       .u16(opciones).u16(Biff::kXfPorDefecto));
    }

    void Celda(int fila, int col, const TCelda &c)
    {
        TBytesBiff b;
        // Every cell record opens with its row, column and XF index.
        b.u16(fila).u16(col).u16(Xf(c.estilo));
        const TValorCelda &v = c.valor;
        if (c.formula) {
            Formula(b, c);
            return;
        }
        switch (v.tipo) {
        case TValorCelda::Tipo::Vacio:
            flujo_.Registro(Biff::Blank, b);
            return;
        case TValorCelda::Tipo::Numero:
            flujo_.Registro(Biff::Number, b.f64(v.numero));
            return;
        case TValorCelda::Tipo::Texto:
            // Preparar_Sst entered every text without a formula, so the lookup finds this string.
            flujo_.Registro(Biff::LabelSst, b.u32(indiceSst_.value(v.texto)));
            return;
        case TValorCelda::Tipo::Logico:
            // Booleans and errors share one record; the last byte tells them apart.
            flujo_.Registro(Biff::BoolErr, b.u8(v.numero != 0).u8(0));
            return;
        case TValorCelda::Tipo::Error:
            flujo_.Registro(Biff::BoolErr, b.u8(int(v.error)).u8(1));
            return;
        }
    }

    // The cached result takes 8 bytes: a number as its double; otherwise a type byte (0 text, 1
    // boolean, 2 error, 3 empty) with 0xFFFF in the top two bytes. Empty text is written as type
    // 3, the same as an empty result.
    void Formula(TBytesBiff &b, const TCelda &c)
    {
        const TValorCelda &v = c.valor;
        switch (v.tipo) {
        case TValorCelda::Tipo::Numero:
            b.f64(v.numero);
            break;
        case TValorCelda::Tipo::Texto:
            b.u8(v.texto.isEmpty() ? 3 : 0).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF);
            break;
        case TValorCelda::Tipo::Logico:
            b.u8(1).u8(0).u8(v.numero != 0).u8(0).u8(0).u8(0).u16(0xFFFF);
            break;
        case TValorCelda::Tipo::Error:
            b.u8(2).u8(0).u8(int(v.error)).u8(0).u8(0).u8(0).u16(0xFFFF);
            break;
        case TValorCelda::Tipo::Vacio:
            b.u8(3).u8(0).u8(0).u8(0).u8(0).u8(0).u16(0xFFFF);
            break;
        }
        // Sheet names are matched without regard to case, and an unknown name reaches Codificar as
        // -1.
        const QByteArray rgce = TFormulaBiff::Codificar(*c.formula, [this](const QString &hoja) {
            return indiceHoja_.value(hoja.toUpper(), -1);
        });
        // After the result come the option flags, 4 zero bytes, the token length and the tokens.
        b.u16(0).u32(0).u16(int(rgce.size())).bytes(rgce);
        flujo_.Registro(Biff::Formula, b);
        // A non-empty text result is written in a STRING record placed directly after its FORMULA.
        if (v.tipo == TValorCelda::Tipo::Texto && !v.texto.isEmpty()) {
            TFlujo::TContinuado s(flujo_, Biff::String);
            s.Cadena16(v.texto);
            s.Terminar();
        }
    }
};
}

QByteArray TEscritorXls::Flujo(const TLibroCalculo &libro)
{
    // A new TEscritor is built for each call, so nothing carries over from one stream to the next.
    return TEscritor(libro).Flujo();
}

bool TEscritorXls::Escribir(const TLibroCalculo &libro, QByteArray &fichero, QString &error)
{
    return TContenedorOle::Escribir(Flujo(libro), fichero, error);
}

bool TEscritorXls::Escribir_Fichero(const TLibroCalculo &libro, const QString &ruta, QString &error)
{
    QByteArray datos;
    if (!Escribir(libro, datos, error))
        return false;
    // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any
    // existing file as it was.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}
