/*
 * Writes a QTextDocument and its document properties as RTF. TEscritor works in two passes.
 * Recolectar walks the body and the header and footer documents to fill the font, colour, style
 * and list tables, so that every index is known before Tablas_Documento writes those tables.
 * Escribir then writes the tables, page background, page setup, header, footer and body. Elementos
 * splits a frame into blocks and tables; Contenido ends paragraphs with \par, \cell or \sect;
 * Tabla writes the rows and runs Contenido for each cell, with nested tables turned into their
 * paragraphs.
 */
#include "formats/rtf/EscritorRtf.h"

#include "core/Cp1252.h"
#include "formats/rtf/AnclaImagen.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <variant>

namespace {
// Points to twips: 12 pt is 240.
int Twips(qreal puntos) { return int(std::lround(puntos * 20)); }

QByteArray Num(int n) { return QByteArray::number(n); }

// Escapes text for RTF: specials, \u for everything outside ASCII.
QByteArray Texto_Rtf(const QString &texto)
{
    QByteArray r;
    r.reserve(texto.size() + 16);
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': r += "\\\\"; continue;
        case u'{': r += "\\{"; continue;
        case u'}': r += "\\}"; continue;
        case u'\t': r += "\\tab "; continue;
        case 0x2028: r += "\\line "; continue;
        case 0x00A0: r += "\\~"; continue;
        case 0x00AD: r += "\\-"; continue;
        case 0x2011: r += "\\_"; continue;
        default: break;
        }
        if (u >= 0x20 && u < 0x80) {
            r += char(u);
        } else if (u >= 0x80 && u != QChar::ObjectReplacementCharacter) {
            r += "\\u" + Num(int(qint16(u)));
            const QByteArray b = Texto_A_Cp1252(QString(c));
            r += b == "?" || quint8(b.at(0)) < 0x80 ? QByteArray("?") : "\\'" + b.toHex();
        }
    }
    return r;
}

// The field instruction that a run of text shows the result of: a merge
// field or a hyperlink; empty for plain text.
QByteArray Instruccion_Campo(const QTextCharFormat &f)
{
    QString nombre = f.stringProperty(PropCampoFusion);
    if (!nombre.isEmpty()) {
        // Quotes are removed so that the name cannot close the field's quoted argument.
        nombre.remove(u'"');
        return "MERGEFIELD \"" + Texto_Rtf(nombre) + '"';
    }
    QString destino = f.isAnchor() ? f.anchorHref() : QString();
    if (destino.isEmpty())
        return {};
    // Quotes in a link are percent-encoded; "#name" targets become an internal link (\l) to that
    // bookmark.
    destino.replace(u'"', QStringLiteral("%22"));
    return destino.startsWith(u'#') ? "HYPERLINK \\\\l \"" + Texto_Rtf(destino.mid(1)) + '"'
                                    : "HYPERLINK \"" + Texto_Rtf(destino) + '"';
}

QByteArray Hex_En_Lineas(const QByteArray &datos)
{
    const QByteArray hex = datos.toHex();
    QByteArray r;
    // 128 hex digits per line, each line starting with a line feed.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        r += '\n' + hex.mid(i, 128);
    return r;
}

// A property of a shape: `{\\sp{\\sn name}{\\sv value}}`.
QByteArray Propiedad_Forma(const char *nombre, const QByteArray &valor)
{
    return "{\\sp{\\sn " + QByteArray(nombre) + "}{\\sv " + valor + "}}";
}

int Nfc(QTextListFormat::Style estilo)
{
    switch (estilo) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    // All bullet styles give 23; decimal and any other unlisted style give 0.
    case QTextListFormat::ListSquare: return 23;
    default: return 0;
    }
}

// A frame's content as the writer sees it: blocks and tables in order.
using TElemento = std::variant<QTextBlock, QTextTable *>;

// With aplanar, a table becomes its paragraphs in order. Frames that are not tables always do.
void Elementos(QTextFrame::iterator it, QList<TElemento> &r, bool aplanar)
{
    for (; !it.atEnd(); ++it) {
        if (it.currentBlock().isValid()) {
            r.append(it.currentBlock());
        } else if (QTextFrame *marco = it.currentFrame()) {
            auto *tabla = qobject_cast<QTextTable *>(marco);
            if (tabla && !aplanar) {
                r.append(tabla);
            } else {
                // Nested tables and other frames: their paragraphs in order.
                for (QTextBlock b = marco->firstCursorPosition().block();
                     b.isValid() && b.position() <= marco->lastPosition(); b = b.next())
                    r.append(b);
            }
        }
    }
}

class TEscritor {
public:
    TEscritor(const QTextDocument &doc, const TPropiedadesDocRtf &props) : doc_(doc), props_(props) {}
    QByteArray Escribir();

private:
    void Recolectar(const QTextDocument &doc);
    void Recolectar_Caracter(const QTextCharFormat &f);
    int Color(const QBrush &b);
    int Fuente(const QString &familia);
    void Tablas_Documento();
    QByteArray Nivel_Lista(const QTextListFormat &f, int nivel, bool esquema);
    void Agregar_Lista(QTextList *l);
    void Agregar_Estilo(const QString &nombre, bool caracter);
    int Numero_Estilo(const QString &nombre, bool caracter) const;
    int Ls(const QTextList *l) const;
    void Pagina();
    void Fondo();
    void Cabecera(const char *palabra, const QTextDocument &doc);
    void Contenido(const QList<TElemento> &elementos, const QTextDocument &doc, bool cuerpo, bool enCelda);
    void Bloque(const QTextBlock &b, const QTextDocument &doc, bool enCelda);
    void Parrafo(const QTextBlockFormat &f);
    QByteArray Caracter(const QTextCharFormat &f);
    void Imagen(const QTextImageFormat &f, const QTextDocument &doc);
    void Forma_Imagen(const QTextImageFormat &f, const QTextDocument &doc, bool derecha);
    QSizeF Tamano_Imagen(const QTextImageFormat &f, const QTextDocument &doc) const;
    QByteArray Pict(const QTextImageFormat &f, const QTextDocument &doc) const;
    void Tabla(QTextTable *t, const QTextDocument &doc);
    QList<int> Bordes_Columnas(QTextTable *t) const;

    const QTextDocument &doc_;
    const TPropiedadesDocRtf &props_;
    std::unique_ptr<QTextDocument> cabecera_, pie_;
    QStringList fuentes_;
    QList<QColor> colores_;
    QList<TEstiloRtf> estilos_; // paragraph styles, then character styles
    QList<QTextList *> listas_;
    // Outline groups: their number and a list format per level.
    QList<std::pair<int, std::array<QTextListFormat, 9>>> grupos_;
    int formas_ = 0; // picture shapes written
    QByteArray r_;
};

QByteArray TEscritor::Escribir()
{
    fuentes_.append(doc_.defaultFont().family());
    if (!props_.cabeceraHtml.isEmpty()) {
        cabecera_ = std::make_unique<QTextDocument>();
        // The header and footer are parsed into documents of their own, so they are collected and
        // written the same way as the body.
        cabecera_->setHtml(props_.cabeceraHtml);
    }
    if (!props_.pieHtml.isEmpty()) {
        pie_ = std::make_unique<QTextDocument>();
        pie_->setHtml(props_.pieHtml);
    }
    estilos_ = props_.estilos;
    // Nameless styles are dropped. The stable partition puts paragraph styles first and keeps the
    // order inside each kind; the \s and \cs numbers from Numero_Estilo follow this order.
    estilos_.removeIf([](const TEstiloRtf &e) { return e.nombre.isEmpty(); });
    std::stable_partition(estilos_.begin(), estilos_.end(), [](const TEstiloRtf &e) { return !e.caracter; });
    // Fonts and colours used by styles are collected first, since the stylesheet writes them too.
    for (const TEstiloRtf &e : std::as_const(estilos_))
        Recolectar_Caracter(e.formato);
    Recolectar(doc_);
    if (cabecera_)
        Recolectar(*cabecera_);
    if (pie_)
        Recolectar(*pie_);
    r_ = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    Tablas_Documento();
    Fondo();
    Pagina();
    if (cabecera_)
        Cabecera("header", *cabecera_);
    if (pie_)
        Cabecera("footer", *pie_);
    QList<TElemento> elementos;
    Elementos(doc_.rootFrame()->begin(), elementos, false);
    Contenido(elementos, doc_, true, false);
    r_ += "}\n";
    return r_;
}

int TEscritor::Fuente(const QString &familia)
{
    qsizetype i = fuentes_.indexOf(familia);
    if (i < 0) {
        fuentes_.append(familia);
        i = fuentes_.size() - 1;
    }
    return int(i);
}

// Colour table index; 0 is the automatic colour.
int TEscritor::Color(const QBrush &b)
{
    if (b.style() == Qt::NoBrush)
        return 0;
    const QColor c = b.color().toRgb();
    qsizetype i = colores_.indexOf(c);
    if (i < 0) {
        colores_.append(c);
        i = colores_.size() - 1;
    }
    // +1 because the colour table opens with an empty entry for the automatic colour; the first
    // colour collected is \cf1.
    return int(i) + 1;
}

void TEscritor::Recolectar_Caracter(const QTextCharFormat &f)
{
    const QStringList familias = f.fontFamilies().toStringList();
    if (!familias.isEmpty())
        Fuente(familias.first());
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        Color(f.foreground());
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        Color(f.background());
}

void TEscritor::Recolectar(const QTextDocument &doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Agregar_Estilo(b.blockFormat().stringProperty(PropEstilo), false);
        if (QTextList *l = b.textList())
            Agregar_Lista(l);
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            Recolectar_Caracter(it.fragment().charFormat());
            Agregar_Estilo(it.fragment().charFormat().stringProperty(PropEstiloCaracter), true);
        }
    }
    // A stack walk over the frames reaches tables at any depth, so cell backgrounds and border
    // colours get table entries.
    QList<QTextFrame *> marcos = {doc.rootFrame()};
    while (!marcos.isEmpty()) {
        QTextFrame *m = marcos.takeLast();
        marcos += m->childFrames();
        auto *t = qobject_cast<QTextTable *>(m);
        for (int fila = 0; t && fila < t->rows(); ++fila) {
            for (int col = 0; col < t->columns(); ++col) {
                const QTextTableCellFormat f = t->cellAt(fila, col).format().toTableCellFormat();
                if (f.hasProperty(QTextFormat::BackgroundBrush))
                    Color(f.background());
                for (int i = 0; i < 4; ++i) {
                    // The four border brushes are consecutive properties starting at the top one.
                    if (f.hasProperty(QTextFormat::TableCellTopBorderBrush + i))
                        Color(f.brushProperty(QTextFormat::TableCellTopBorderBrush + i));
                }
            }
        }
    }
}

// A style used in the text and missing from the sheet is written with its name only.
void TEscritor::Agregar_Estilo(const QString &nombre, bool caracter)
{
    // The check stops a style from being added twice.
    if (!nombre.isEmpty() && Numero_Estilo(nombre, caracter) < 0)
        estilos_.append(TEstiloRtf{nombre, caracter, {}, {}});
}

// \sN or \csN: styles are numbered from 1 in the sheet's order.
int TEscritor::Numero_Estilo(const QString &nombre, bool caracter) const
{
    const auto e = std::find_if(estilos_.cbegin(), estilos_.cend(),
                                [&](const TEstiloRtf &x) { return x.nombre == nombre && x.caracter == caracter; });
    // Numbered from 1, -1 when absent: the third style is \s3 or \cs3.
    return e == estilos_.cend() ? -1 : int(e - estilos_.cbegin()) + 1;
}

void TEscritor::Agregar_Lista(QTextList *l)
{
    // Lists with a group number share one RTF list per group, a level each; the others get one RTF
    // list apiece.
    const int grupo = l->format().intProperty(PropGrupoEsquema);
    if (grupo <= 0) {
        if (!listas_.contains(l))
            listas_.append(l);
        return;
    }
    auto g = std::find_if(grupos_.begin(), grupos_.end(), [grupo](const auto &e) { return e.first == grupo; });
    if (g == grupos_.end()) {
        std::array<QTextListFormat, 9> niveles;
        // Every level starts as a decimal list, so levels no list uses still number.
        niveles.fill(QTextListFormat());
        for (QTextListFormat &f : niveles)
            f.setStyle(QTextListFormat::ListDecimal);
        grupos_.append({grupo, niveles});
        g = grupos_.end() - 1;
    }
    // The indent is clamped to 1–9 for levels 0–8. The first list seen on a level sets it: only a
    // real list's format carries the group property, and a default does not.
    QTextListFormat &nivel = g->second[qBound(1, l->format().indent(), 9) - 1];
    if (!nivel.hasProperty(PropGrupoEsquema))
        nivel = l->format();
}

// The \ls number of a list: plain lists first, then the outline groups.
int TEscritor::Ls(const QTextList *l) const
{
    const int grupo = l->format().intProperty(PropGrupoEsquema);
    if (grupo <= 0)
        return int(listas_.indexOf(l)) + 1;
    const auto g = std::find_if(grupos_.begin(), grupos_.end(), [grupo](const auto &e) { return e.first == grupo; });
    // Groups come after the plain lists: with 3 plain lists, the second group is \ls5.
    return int(listas_.size() + (g - grupos_.begin())) + 1;
}

void TEscritor::Tablas_Documento()
{
    r_ += "{\\fonttbl";
    for (int i = 0; i < fuentes_.size(); ++i)
        r_ += "{\\f" + Num(i) + "\\fnil\\fcharset0 " + Texto_Rtf(fuentes_[i]) + ";}";
    r_ += "}\n{\\colortbl;";
    for (const QColor &c : colores_)
        r_ += "\\red" + Num(c.red()) + "\\green" + Num(c.green()) + "\\blue" + Num(c.blue()) + ';';
    r_ += "}\n";
    if (!estilos_.isEmpty()) {
        // Normal takes \s0, so the styles of the sheet number from 1.
        r_ += "{\\stylesheet{\\s0 Normal;}";
        for (int i = 0; i < estilos_.size(); ++i) {
            const TEstiloRtf &e = estilos_[i];
            if (e.caracter) {
                r_ += "{\\*\\cs" + Num(i + 1);
            } else {
                r_ += "{";
                // Parrafo appends straight to r_, so a paragraph style's properties come before
                // its \s number; Caracter returns its bytes instead.
                Parrafo(e.parrafo);
                r_ += "\\s" + Num(i + 1);
            }
            r_ += Caracter(e.formato);
            r_ += ' ' + Texto_Rtf(e.nombre) + ";}";
        }
        r_ += "}\n";
    }
    const int total = int(listas_.size() + grupos_.size());
    if (total == 0)
        return;
    // One list per QTextList, its style on every level so that \ilvl (the
    // list's indent) always finds it; one per outline group, a level each.
    r_ += "{\\*\\listtable";
    for (int i = 0; i < total; ++i) {
        r_ += "\n{\\list\\listtemplateid" + Num(i + 1);
        for (int nivel = 0; nivel < 9; ++nivel) {
            // A plain list repeats its single format on all nine levels.
            if (i < listas_.size()) {
                r_ += Nivel_Lista(listas_[i]->format(), nivel, false);
            } else {
                const QTextListFormat &f = grupos_[i - listas_.size()].second[nivel];
                r_ += Nivel_Lista(f, nivel, true);
            }
        }
        r_ += "\\listid" + Num(i + 1) + '}';
    }
    r_ += "}\n{\\*\\listoverridetable";
    for (int i = 0; i < total; ++i)
        r_ += "{\\listoverride\\listid" + Num(i + 1) + "\\listoverridecount0\\ls" + Num(i + 1) + '}';
    r_ += "}\n";
}

// A \listlevel: its number kind, and its text with the placeholders of the
// numbers it shows (its own, and those above it for outline levels that
// carry them).
QByteArray TEscritor::Nivel_Lista(const QTextListFormat &f, int nivel, bool esquema)
{
    // An outline level with no style gives 255 and an empty level text.
    const int nfc = esquema && f.style() == QTextListFormat::ListStyleUndefined ? 255 : Nfc(f.style());
    const int inicio = f.hasProperty(PropInicioLista) ? f.intProperty(PropInicioLista) : 1;
    QByteArray r = "{\\listlevel\\levelnfc" + Num(nfc) + "\\levelnfcn" + Num(nfc)
        + "\\leveljc0\\levelfollow0\\levelstartat" + Num(inicio);
    // Writes n as an escaped byte of two hex digits: 11 gives \'0b.
    const auto hex = [](qsizetype n) { return "\\'" + QByteArray::number(int(n), 16).rightJustified(2, '0'); };
    if (nfc == 23) {
        r += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
    } else if (nfc == 255) {
        r += "{\\leveltext\\'00;}{\\levelnumbers;}";
    } else {
        // Qt shows "." after the number when the format names no suffix;
        // outline prefixes are the numbers above, written as placeholders.
        const bool previos = esquema && f.boolProperty(PropNivelesPrevios);
        const QString prefijo = previos ? QString() : f.numberPrefix();
        const QString sufijo = f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral(".");
        const int primero = previos ? 0 : nivel;
        QByteArray texto = Texto_Rtf(prefijo), numeros;
        qsizetype largo = prefijo.size();
        // The level text starts with its own length, then holds a placeholder for each shown
        // level; \levelnumbers lists the 1-based positions of those placeholders. For outline
        // level 2 with the levels above it and suffix ".", the text is \'00.\'01.\'02., the
        // positions are \'01\'03\'05, and the length is \'06.
        for (int i = primero; i <= nivel; ++i) {
            if (i > primero) {
                texto += '.';
                ++largo;
            }
            texto += hex(i);
            numeros += hex(++largo);
        }
        r += "{\\leveltext" + hex(largo + sufijo.size()) + texto + Texto_Rtf(sufijo) + ";}{\\levelnumbers" + numeros
            + ";}";
        // \levellegal1 is added only when the text shows the numbers of the levels above.
        if (primero < nivel)
            r += "\\levellegal1";
    }
    // A hanging indent of 360 twips, with the left indent growing by 720 twips per level: 720 for
    // level 0, 1440 for level 1.
    return r + "\\fi-360\\li" + Num(720 * (nivel + 1)) + '}';
}

// The page background as the shape word processors keep it in: a fill
// colour (COLORREF) and, for a picture, the picture stretched over the page.
void TEscritor::Fondo()
{
    const TPropiedadesDocRtf &p = props_;
    const QImage imagen = QImage::fromData(p.imagenFondo);
    if (!p.fondo.isValid() && imagen.isNull())
        return;
    r_ += "\\viewbksp1\n{\\*\\background{\\shp{\\*\\shpinst";
    r_ += Propiedad_Forma("fillType", imagen.isNull() ? "0" : "3");
    if (p.fondo.isValid()) {
        const QColor c = p.fondo.toRgb();
        // Red in the low byte: pure red is 255, pure blue is 16711680.
        r_ += Propiedad_Forma("fillColor", Num(c.red() | c.green() << 8 | c.blue() << 16));
    }
    if (!imagen.isNull()) {
        // Data starting with the JPEG start bytes is labelled JPEG; anything else is labelled PNG
        // and written as stored.
        const QByteArray tipo = p.imagenFondo.startsWith("\xFF\xD8") ? "\\jpegblip" : "\\pngblip";
        r_ += Propiedad_Forma("fillBlip", "{\\pict" + tipo + "\\picw" + Num(imagen.width()) + "\\pich" + Num(imagen.height())
                                        + Hex_En_Lineas(p.imagenFondo) + '}');
    }
    r_ += Propiedad_Forma("fFilled", "1") + "}}}\n";
}

void TEscritor::Pagina()
{
    const TPropiedadesDocRtf &p = props_;
    // The page values are written once for the document and again as the section defaults; only
    // the section carries the header and footer distances.
    r_ += "\\paperw" + Num(p.anchoPagina) + "\\paperh" + Num(p.altoPagina) + "\\margl" + Num(p.margenIzquierdo)
        + "\\margr" + Num(p.margenDerecho) + "\\margt" + Num(p.margenSuperior) + "\\margb" + Num(p.margenInferior)
        + (p.medianil > 0 ? "\\gutter" + Num(p.medianil) : QByteArray()) + (p.horizontal ? "\\landscape" : "") + '\n';
    r_ += "\\sectd\\pgwsxn" + Num(p.anchoPagina) + "\\pghsxn" + Num(p.altoPagina) + "\\marglsxn"
        + Num(p.margenIzquierdo) + "\\margrsxn" + Num(p.margenDerecho) + "\\margtsxn" + Num(p.margenSuperior)
        + "\\margbsxn" + Num(p.margenInferior) + "\\headery" + Num(p.distanciaCabecera) + "\\footery"
        + Num(p.distanciaPie) + (p.medianil > 0 ? "\\guttersxn" + Num(p.medianil) : QByteArray())
        + (p.horizontal ? "\\lndscpsxn" : "") + '\n';
}

void TEscritor::Cabecera(const char *palabra, const QTextDocument &doc)
{
    r_ += QByteArray("{\\") + palabra + ' ';
    QList<TElemento> elementos;
    Elementos(doc.rootFrame()->begin(), elementos, false);
    Contenido(elementos, doc, false, false);
    r_ += "}\n";
}

// Paragraphs end with \par (\cell for the last one of a cell); an empty first
// block before a table is the table's carrier, which readers recreate.
void TEscritor::Contenido(const QList<TElemento> &elementos, const QTextDocument &doc, bool cuerpo, bool enCelda)
{
    for (int i = 0; i < elementos.size(); ++i) {
        if (auto *t = std::get_if<QTextTable *>(&elementos[i])) {
            Tabla(*t, doc);
            continue;
        }
        const QTextBlock b = std::get<QTextBlock>(elementos[i]);
        const bool siguienteTabla = i + 1 < elementos.size() && std::holds_alternative<QTextTable *>(elementos[i + 1]);
        // This applies only when the block is the first element and holds nothing but its end.
        if (i == 0 && siguienteTabla && b.length() == 1)
            continue;
        Bloque(b, doc, enCelda);
        // The last paragraph of a cell ends the cell instead of the paragraph.
        if (enCelda && i == elementos.size() - 1)
            r_ += "\\cell\n";
        else if (cuerpo && props_.bloquesSeccion.contains(b.blockNumber() + 1))
            r_ += "\\sect\\sectd\n";
        else
            r_ += "\\par\n";
    }
}

void TEscritor::Parrafo(const QTextBlockFormat &f)
{
    const QString estilo = f.stringProperty(PropEstilo);
    if (!estilo.isEmpty())
        r_ += "\\s" + Num(Numero_Estilo(estilo, false));
    if (f.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        r_ += a & Qt::AlignHCenter ? "\\qc" : a & Qt::AlignRight ? "\\qr" : a & Qt::AlignJustify ? "\\qj" : "\\ql";
    }
    const std::pair<int, const char *> medidas[] = {
        {QTextFormat::BlockLeftMargin, "\\li"},  {QTextFormat::BlockRightMargin, "\\ri"},
        {QTextFormat::TextIndent, "\\fi"},        {QTextFormat::BlockTopMargin, "\\sb"},
        {QTextFormat::BlockBottomMargin, "\\sa"},
    };
    for (const auto &[propiedad, palabra] : medidas) {
        if (f.hasProperty(propiedad))
            r_ += palabra + Num(Twips(f.doubleProperty(propiedad)));
    }
    if (f.hasProperty(QTextFormat::LineHeightType) && f.lineHeightType() != QTextBlockFormat::SingleHeight) {
        const qreal h = f.lineHeight();
        switch (f.lineHeightType()) {
        // A proportional height is a percentage and 240 is single spacing, so 150% gives
        // \sl360\slmult1. A fixed height is written negative for an exact height; other types are
        // written as a minimum.
        case QTextBlockFormat::ProportionalHeight: r_ += "\\sl" + Num(int(std::lround(h * 2.4))) + "\\slmult1"; break;
        case QTextBlockFormat::FixedHeight: r_ += "\\sl-" + Num(Twips(h)) + "\\slmult0"; break;
        default: r_ += "\\sl" + Num(Twips(h)) + "\\slmult0"; break;
        }
    }
    for (const QTextOption::Tab &t : f.tabPositions()) {
        static const QHash<int, const char *> tipos = {
            {QTextOption::RightTab, "\\tqr"}, {QTextOption::CenterTab, "\\tqc"}, {QTextOption::DelimiterTab, "\\tqdec"}};
        // Left tabs take no type word, only their position.
        r_ += tipos.value(t.type, "") + QByteArray("\\tx") + Num(Twips(t.position));
    }
    if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        r_ += "\\pagebb";
    // Heading levels 1–9 become outline levels 0–8.
    if (f.headingLevel() > 0)
        r_ += "\\outlinelevel" + Num(qMin(f.headingLevel(), 9) - 1);
}

QByteArray TEscritor::Caracter(const QTextCharFormat &f)
{
    QByteArray r;
    if (const QString estilo = f.stringProperty(PropEstiloCaracter); !estilo.isEmpty())
        r += "\\cs" + Num(Numero_Estilo(estilo, true));
    const QStringList familias = f.fontFamilies().toStringList();
    if (!familias.isEmpty())
        r += "\\f" + Num(Fuente(familias.first()));
    if (f.hasProperty(QTextFormat::FontPointSize))
        r += "\\fs" + Num(int(std::lround(f.fontPointSize() * 2)));
    if (f.hasProperty(QTextFormat::FontWeight))
        r += f.fontWeight() >= QFont::DemiBold ? "\\b" : "\\b0";
    if (f.hasProperty(QTextFormat::FontItalic))
        r += f.fontItalic() ? "\\i" : "\\i0";
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) || f.hasProperty(QTextFormat::FontUnderline)) {
        static const QHash<int, const char *> subrayados = {
            {QTextCharFormat::NoUnderline, "\\ulnone"},      {QTextCharFormat::SingleUnderline, "\\ul"},
            {QTextCharFormat::DotLine, "\\uld"},             {QTextCharFormat::DashUnderline, "\\uldash"},
            {QTextCharFormat::DashDotLine, "\\uldashd"},     {QTextCharFormat::DashDotDotLine, "\\uldashdd"},
            {QTextCharFormat::WaveUnderline, "\\ulwave"},    {QTextCharFormat::SpellCheckUnderline, "\\ulwave"},
        };
        r += f.boolProperty(PropSubrayadoDoble) ? "\\uldb" : subrayados.value(f.underlineStyle(), "\\ul");
    }
    if (f.hasProperty(QTextFormat::FontStrikeOut))
        r += f.fontStrikeOut() ? "\\strike" : "\\strike0";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        r += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        r += "\\sub";
    if (f.fontCapitalization() == QFont::AllUppercase)
        r += "\\caps";
    else if (f.fontCapitalization() == QFont::SmallCaps)
        r += "\\scaps";
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        r += "\\cf" + Num(Color(f.foreground()));
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        r += "\\highlight" + Num(Color(f.background()));
    // The trailing space ends the last control word before the text; a format with no properties
    // adds nothing, not even the space.
    return r.isEmpty() ? r : r + ' ';
}

void TEscritor::Bloque(const QTextBlock &b, const QTextDocument &doc, bool enCelda)
{
    // Each block starts from default paragraph and character formatting, so no earlier block's
    // settings carry over.
    r_ += "\\pard\\plain";
    if (enCelda)
        r_ += "\\intbl";
    Parrafo(b.blockFormat());
    if (QTextList *l = b.textList())
        r_ += "\\ls" + Num(Ls(l)) + "\\ilvl" + Num(qBound(1, l->format().indent(), 9) - 1);
    r_ += ' ';
    QByteArray campo;  // the instruction of the field open around the text
    QStringList anclasPrevias;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        const QTextCharFormat f = frag.charFormat();
        const QByteArray instruccion = Instruccion_Campo(f);
        // A field opens or closes only when the instruction changes, so adjacent fragments with
        // the same link share one field.
        if (instruccion != campo) {
            if (!campo.isEmpty())
                r_ += "}}";
            if (!instruccion.isEmpty())
                r_ += "{\\field{\\*\\fldinst " + instruccion + "}{\\fldrslt ";
            campo = instruccion;
        }
        const QStringList anclas = f.anchorNames();
        if (anclas != anclasPrevias) {
            // Each bookmark is written as an empty start and end pair where its names first
            // appear.
            for (const QString &a : anclas)
                r_ += "{\\*\\bkmkstart " + Texto_Rtf(a) + "}{\\*\\bkmkend " + Texto_Rtf(a) + '}';
            anclasPrevias = anclas;
        }
        r_ += '{' + Caracter(f);
        if (f.isImageFormat()) {
            // Equal adjacent pictures can share one fragment, so each character of it writes a
            // picture.
            for (int i = 0; i < frag.length(); ++i)
                Imagen(f.toImageFormat(), doc);
        } else {
            r_ += Texto_Rtf(frag.text());
        }
        r_ += '}';
    }
    if (!campo.isEmpty())
        r_ += "}}";
}

void TEscritor::Imagen(const QTextImageFormat &f, const QTextDocument &doc)
{
    const TAnclaImagen ancla = Ancla_Imagen(doc, f);
    if (ancla != TAnclaImagen::Caracter) {
        Forma_Imagen(f, doc, ancla == TAnclaImagen::ParrafoDerecha);
    } else if (f.hasProperty(PropVinculoImagen)) {
        // A linked picture stays a link: the field names the file, with no copy.
        QString ruta = f.stringProperty(PropVinculoImagen);
        // Quotes are dropped and backslashes doubled, because the path sits inside a quoted field
        // argument.
        ruta.remove(u'"').replace(u'\\', QStringLiteral("\\\\"));
        // Its result keeps the size it is shown at, with no picture data.
        const QSizeF tamano = Tamano_Imagen(f, doc);
        r_ += "{\\field{\\*\\fldinst INCLUDEPICTURE \"" + Texto_Rtf(ruta) + "\" \\\\d}{\\fldrslt {\\pict\\picwgoal"
            + Num(Twips(tamano.width())) + "\\pichgoal" + Num(Twips(tamano.height())) + "}}}";
    } else {
        r_ += Pict(f, doc);
    }
}

// A picture linked to its paragraph: a picture shape beside the paragraph
// (left or right edge of the column), with the text wrapping on its other side.
void TEscritor::Forma_Imagen(const QTextImageFormat &f, const QTextDocument &doc, bool derecha)
{
    // A linked picture has no data to embed. An unlinked picture whose data cannot be read
    // produces no shape.
    const QByteArray pict = f.hasProperty(PropVinculoImagen) ? QByteArray() : Pict(f, doc);
    if (pict.isEmpty() && !f.hasProperty(PropVinculoImagen))
        return;
    const QSizeF tamano = Tamano_Imagen(f, doc);
    const int ancho = Twips(tamano.width()), alto = Twips(tamano.height());
    const int columna = props_.anchoPagina - props_.margenIzquierdo - props_.margenDerecho - props_.medianil;
    // The column is the paper width less the margins and gutter. A right-side shape starts at the
    // column width less its own, never below 0: 11906 − 1701 − 1701 = 8504, so a 2880-twip picture
    // starts at 5624.
    const int izquierda = derecha ? qMax(0, columna - ancho) : 0;
    // The counter gives each shape its own z-order and id.
    ++formas_;
    r_ += "{\\shp{\\*\\shpinst\\shpleft" + Num(izquierda) + "\\shptop0\\shpright" + Num(izquierda + ancho)
        + "\\shpbottom" + Num(alto) + "\\shpfhdr0\\shpbxcolumn\\shpbxignore\\shpbypara\\shpbyignore\\shpwr2\\shpwrk"
        + (derecha ? "1" : "2") + "\\shpfblwtxt0\\shpz" + Num(formas_) + "\\shplid" + Num(1024 + formas_)
        + Propiedad_Forma("shapeType", "75");
    if (pict.isEmpty())
        r_ += Propiedad_Forma("pibName", Texto_Rtf(f.stringProperty(PropVinculoImagen)))
            + Propiedad_Forma("pibFlags", "10");
    else
        r_ += Propiedad_Forma("pib", pict);
    r_ += Propiedad_Forma("posh", derecha ? "3" : "1") + Propiedad_Forma("posrelh", "2")
        + Propiedad_Forma("posrelv", "2") + Propiedad_Forma("fLayoutInCell", "1") + "}}";
}

// The picture's size in points: as set, or its own at 96 dpi.
QSizeF TEscritor::Tamano_Imagen(const QTextImageFormat &f, const QTextDocument &doc) const
{
    QSize pixeles = f.property(PropTamanoMetaArchivo).toSize();
    if (!f.hasProperty(PropMetaArchivo) && (f.width() <= 0 || f.height() <= 0))
        pixeles = Imagen_Recurso(doc, f).size();
    // A pixel at 96 dpi is 0.75 pt, so an image 200 px wide with no set width is 150 pt wide.
    // Metafiles use their stored pixel size.
    return {f.width() > 0 ? f.width() : pixeles.width() * 0.75, f.height() > 0 ? f.height() : pixeles.height() * 0.75};
}

// `{\pict …}` with the picture's bytes: PNG and JPEG as they came, metafiles
// as read, anything else as PNG; empty when there is no picture.
QByteArray TEscritor::Pict(const QTextImageFormat &f, const QTextDocument &doc) const
{
    QByteArray datos, tipo;
    QSize pixeles;
    if (f.hasProperty(PropMetaArchivo)) {
        datos = f.property(PropMetaArchivo).toByteArray();
        tipo = f.stringProperty(PropTipoMetaArchivo) == u"emf" ? "\\emfblip" : "\\wmetafile8";
        pixeles = f.property(PropTamanoMetaArchivo).toSize();
    } else {
        const QVariant recurso = doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        if (recurso.typeId() == QMetaType::QByteArray) {
            datos = recurso.toByteArray();
            // PNG and JPEG bytes are kept as they are; any other resource is re-encoded below as
            // PNG.
            if (datos.startsWith("\x89PNG"))
                tipo = "\\pngblip";
            else if (datos.startsWith("\xFF\xD8"))
                tipo = "\\jpegblip";
        }
        const QImage imagen = Imagen_Recurso(doc, f);
        // The image is decoded in any case for its pixel size; data that does not decode writes
        // nothing.
        if (imagen.isNull())
            return {};
        if (tipo.isEmpty()) {
            datos.clear();
            QBuffer b(&datos);
            b.open(QIODevice::WriteOnly);
            imagen.save(&b, "PNG");
            tipo = "\\pngblip";
        }
        pixeles = imagen.size();
    }
    const QSizeF tamano = Tamano_Imagen(f, doc);
    return "{\\pict" + tipo + "\\picw" + Num(pixeles.width()) + "\\pich" + Num(pixeles.height()) + "\\picwgoal"
         + Num(Twips(tamano.width())) + "\\pichgoal" + Num(Twips(tamano.height())) + Hex_En_Lineas(datos) + "}";
}

// Right edges of the columns in twips.
QList<int> TEscritor::Bordes_Columnas(QTextTable *t) const
{
    const QList<QTextLength> anchos = t->format().columnWidthConstraints();
    const int disponible = props_.anchoPagina - props_.margenIzquierdo - props_.margenDerecho;
    QList<int> bordes;
    int borde = 0;
    for (int c = 0; c < t->columns(); ++c) {
        const QTextLength l = c < anchos.size() ? anchos[c] : QTextLength();
        // Columns with no usable constraint share the width equally: 9000 twips over 3 columns is
        // 3000 each. Fixed widths are points turned into twips, and percentages are of the width
        // available. Each column is at least 1 twip, so every edge lies right of the one before.
        int ancho = qMax(1, disponible / t->columns());
        if (l.type() == QTextLength::FixedLength)
            ancho = Twips(l.rawValue());
        else if (l.type() == QTextLength::PercentageLength)
            ancho = int(disponible * l.rawValue() / 100);
        borde += qMax(1, ancho);
        bordes.append(borde);
    }
    return bordes;
}

void TEscritor::Tabla(QTextTable *t, const QTextDocument &doc)
{
    const QTextTableFormat ft = t->format();
    const QList<int> bordes = Bordes_Columnas(t);
    for (int fila = 0; fila < t->rows(); ++fila) {
        r_ += "\\trowd\\trgaph" + Num(Twips(ft.cellPadding())) + "\\trleft" + Num(Twips(ft.leftMargin()));
        const Qt::Alignment a = ft.alignment() & Qt::AlignHorizontal_Mask;
        r_ += a & Qt::AlignHCenter ? "\\trqc" : a & Qt::AlignRight ? "\\trqr" : "";
        // One RTF cell per column: \clmgf/\clmrg and \clvmgf/\clvmrg mark the spans,
        // so that the column grid survives whatever row comes first.
        for (int col = 0; col < t->columns(); ++col) {
            const QTextTableCell celda = t->cellAt(fila, col);
            // In a merged cell, the first row or column it covers starts the merge, and the others
            // continue it.
            if (celda.rowSpan() > 1)
                r_ += celda.row() == fila ? "\\clvmgf" : "\\clvmrg";
            if (celda.columnSpan() > 1)
                r_ += celda.column() == col ? "\\clmgf" : "\\clmrg";
            const QTextTableCellFormat f = celda.format().toTableCellFormat();
            static const char *lados[] = {"\\clbrdrt", "\\clbrdrb", "\\clbrdrl", "\\clbrdrr"};
            static const QHash<int, const char *> estilos = {
                {QTextFrameFormat::BorderStyle_Dotted, "\\brdrdot"},    {QTextFrameFormat::BorderStyle_Dashed, "\\brdrdash"},
                {QTextFrameFormat::BorderStyle_Double, "\\brdrdb"},     {QTextFrameFormat::BorderStyle_DotDash, "\\brdrdashd"},
                {QTextFrameFormat::BorderStyle_DotDotDash, "\\brdrdashdd"},
            };
            for (int i = 0; i < 4; ++i) {
                // The style, width and brush properties each run top, bottom, left, right, the
                // order of lados.
                const int estilo = f.intProperty(QTextFormat::TableCellTopBorderStyle + i);
                const qreal ancho = f.doubleProperty(QTextFormat::TableCellTopBorder + i);
                if (estilo == QTextFrameFormat::BorderStyle_None || ancho <= 0)
                    continue;
                r_ += lados[i] + QByteArray(estilos.value(estilo, "\\brdrs")) + "\\brdrw" + Num(Twips(ancho));
                if (f.hasProperty(QTextFormat::TableCellTopBorderBrush + i))
                    r_ += "\\brdrcf" + Num(Color(f.brushProperty(QTextFormat::TableCellTopBorderBrush + i)));
            }
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                r_ += "\\clcbpat" + Num(Color(f.background()));
            if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
                r_ += "\\clvertalc";
            else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
                r_ += "\\clvertalb";
            // Edges are measured from the table's start, so the left margin is added to reach the
            // position \trleft sets.
            r_ += "\\cellx" + Num(bordes[col] + Twips(ft.leftMargin()));
        }
        r_ += '\n';
        for (int col = 0; col < t->columns(); ++col) {
            const QTextTableCell celda = t->cellAt(fila, col);
            // A position covered by a merged cell still gets an empty cell, so every row has one
            // \cell per column, matching its \cellx list.
            if (celda.row() != fila || celda.column() != col) {
                r_ += "\\pard\\plain\\intbl\\cell\n";
                continue;
            }
            QList<TElemento> elementos;
            Elementos(celda.begin(), elementos, true);
            Contenido(elementos, doc, false, true);
        }
        r_ += "\\row\n";
    }
}
}

QByteArray Escribir_Rtf(const QTextDocument &doc, const TPropiedadesDocRtf &props)
{
    // A new writer per call, so tables and counters never carry over between documents.
    return TEscritor(doc, props).Escribir();
}
