/*
 * Reads an RTF byte stream into a QTextDocument and fills TPropiedadesDocRtf with the page setup,
 * header and footer HTML, style sheet, background and section breaks. TLector pulls tokens from
 * TTokenizadorRtf and keeps a stack of group states. Each '{' copies the top state and each '}'
 * pops it, so formatting ends with its group. The destination of the top state decides what text
 * and control words feed: body text, the font, colour, style or list tables, a picture, a shape, a
 * field instruction, or nothing. Text bytes are buffered, decoded by code page and flushed by
 * Volcar to the current output (the body, or a separate document for the first header or footer)
 * before any control word or group boundary, so each run gets the format in force where it stood.
 * Paragraph formats and lists are set when a paragraph ends, tables are built through TTablaRtf,
 * and at the end outline numbering and the style sheet are completed.
 */
#include "formats/rtf/LectorRtf.h"

#include "formats/rtf/CodigosPagina.h"
#include "formats/rtf/EsquemaNumeracion.h"
#include "formats/rtf/EstilosDocumento.h"
#include "formats/rtf/ImagenVinculada.h"
#include "formats/rtf/TablaRtf.h"
#include "formats/rtf/TokenizadorRtf.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <QSet>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {
// Abrir_Grupo stops reading at this depth, which also bounds the stack of copied group states.
constexpr int kProfundidadMaxima = 1000;
// Qt's tables grow at a cost that rises with their size: a bound per table
// keeps hostile rows from taking minutes, one per document bounds memory.
constexpr int kCeldasPorTabla = 30000;
// Counted in celdas_ over the whole read, header and footer tables included.
constexpr int kCeldasMaximas = 200000;
// 126720 twips, that is 6336 points; Twips clamps every measurement to plus or minus this.
constexpr int kTwipsMaximos = 31680 * 4; // four times the widest page word processors take
// Further \tx or \tb stops of a paragraph are dropped.
constexpr int kTabuladoresMaximos = 64;

// Where the text and control words of a group go.
enum class TDestino {
    Texto, Saltar, TablaFuentes, TablaColores, HojaEstilos, Imagen, InstruccionCampo,
    Marcador, TablaListas, TablaSustListas, NumeracionPn, TextoNivel,
    Fondo, NombreForma, ValorForma, // the page background's shape and its properties
    Forma,                          // a picture shape in the text
    ResultadoVinculo,               // a linked picture's result: only its size is read
};

// What the closing of a group finishes.
enum class TMarca { Ninguna, Campo, Lista, SustLista, Cabecera, Pie, Forma };

// Twenty twips make a point: Puntos(1440) is 72.
int Twips(int n) { return qBound(-kTwipsMaximos, n, kTwipsMaximos); }
qreal Puntos(int twips) { return Twips(twips) / 20.0; }

// A font table entry; code page 0 means the document's code page is used.
struct TFuente {
    QString nombre;
    int codigoPagina = 0;
};

// A style sheet entry as read: its formats from its words and its name from its text.
struct TEstilo {
    QString nombre;
    QTextBlockFormat parrafo;
    QTextCharFormat caracter;
};

// Numbering of a paragraph: \ls with \ilvl (list table) or \pn (ls 0).
struct TNumeracion {
    // ls 0 with a style set means \pn numbering; ListStyleUndefined means no numbering at all.
    int ls = 0;
    int nivel = 0;
    QTextListFormat::Style estilo = QTextListFormat::ListStyleUndefined;
    int inicio = 1;
    bool operator==(const TNumeracion &) const = default;
};

// Copied into each new group and dropped at its '}', which is how a group's formatting ends with
// it.
struct TEstadoGrupo {
    TDestino destino = TDestino::Texto;
    TMarca marca = TMarca::Ninguna;
    bool asterisco = false; // \* seen: an unknown destination is skipped
    QTextCharFormat caracter;
    QTextBlockFormat parrafo;
    int fuente = -1;
    int uc = 1;
    bool enTabla = false;
    TNumeracion numeracion;
    int lineaEspacio = 0; // \sl
    bool lineaMultiple = false;
    QTextOption::TabType tipoTab = QTextOption::LeftTab;
};

// One level of a \listtable entry.
struct TNivelLista {
    QTextListFormat::Style estilo = QTextListFormat::ListDecimal;
    int inicio = 1;
    bool conTexto = false; // \leveltext gave the text around the number
    QString prefijo, sufijo;
    bool previos = false;  // the numbers of the levels above come first
};

// A list numbers as an outline when its levels differ; lists with the same
// number on every level are simple lists whatever their level.
bool Es_Esquema(const QList<TNivelLista> &niveles)
{
    // Compares every level with the first: a level that differs in style, prefix, suffix or start,
    // or that shows the numbers above, makes an outline. Decimal "n." on all nine levels is a
    // simple list, levels "1.", "a.", "i." are an outline, and an empty level list is neither.
    const auto igual = [&](const TNivelLista &n) {
        return !n.previos && n.estilo == niveles.first().estilo && n.prefijo == niveles.first().prefijo
            && n.sufijo == niveles.first().sufijo && n.inicio == niveles.first().inicio;
    };
    return !niveles.isEmpty() && !std::all_of(niveles.cbegin(), niveles.cend(), igual);
}

// \leveltext: a length, then the text with the levels' numbers as the
// characters 0 to 8.
void Leer_Texto_Nivel(QString texto, TNivelLista &nivel)
{
    // The ';' that closes the entry is not part of the text.
    if (texto.endsWith(u';'))
        texto.chop(1);
    if (texto.isEmpty())
        return;
    // The first character's code is the text length, and mid stops at the end of the string:
    // length 2, then the level-0 placeholder and "." gives a body of placeholder plus ".", prefix
    // "" and suffix ".".
    const QString cuerpo = texto.mid(1, texto.at(0).unicode());
    qsizetype primero = -1, ultimo = -1;
    int numeros = 0;
    for (qsizetype i = 0; i < cuerpo.size(); ++i) {
        // Characters 0 to 8 stand for the numbers of levels 0 to 8; with two placeholders, as in
        // "1.1.", the level shows the numbers above it.
        if (cuerpo.at(i).unicode() < 9) {
            if (primero < 0)
                primero = i;
            ultimo = i;
            ++numeros;
        }
    }
    // Set before the check, so a bullet level still makes Asignar_Lista give the list an empty
    // suffix.
    nivel.conTexto = true;
    if (numeros == 0)
        return; // a bullet or no number: no text around a number
    nivel.prefijo = cuerpo.left(primero);
    nivel.sufijo = cuerpo.mid(ultimo + 1);
    nivel.previos = numeros > 1;
}

// \levelnfc codes; any code not listed counts as decimal.
QTextListFormat::Style Estilo_Nfc(int nfc)
{
    switch (nfc) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return QTextListFormat::ListDisc;
    case 255: return QTextListFormat::ListStyleUndefined; // no number
    default: return QTextListFormat::ListDecimal;
    }
}

// The paragraph format with the line spacing of \sl and \slmult.
QTextBlockFormat Con_Interlineado(const TEstadoGrupo &g)
{
    // \sl is in twips. With \slmult, 240 is one line, so \sl360 gives 150 % proportional height.
    // Without it a positive value is a minimum height (\sl300 is 15 pt) and a negative one an
    // exact height; \sl0 leaves the format's own spacing.
    QTextBlockFormat f = g.parrafo;
    if (g.lineaEspacio != 0) {
        if (g.lineaMultiple)
            f.setLineHeight(qAbs(g.lineaEspacio) * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (g.lineaEspacio > 0)
            f.setLineHeight(g.lineaEspacio / 20.0, QTextBlockFormat::MinimumHeight);
        else
            f.setLineHeight(-g.lineaEspacio / 20.0, QTextBlockFormat::FixedHeight);
    }
    return f;
}

// A field instruction in words; quoted words keep their spaces.
QStringList Partes_Instruccion(const QString &instruccion)
{
    // `HYPERLINK "a b" \l "x"` splits into HYPERLINK, "a b", \l and x.
    QStringList partes;
    QString actual;
    bool comillas = false;
    for (QChar c : instruccion) {
        // A closing quote always ends a word, so "" gives an empty word; an opening quote ends a
        // word that touches it.
        if (c == u'"') {
            if (comillas)
                partes.append(actual);
            else if (!actual.isEmpty())
                partes.append(actual);
            actual.clear();
            comillas = !comillas;
        } else if (!comillas && c.isSpace()) {
            if (!actual.isEmpty())
                partes.append(actual);
            actual.clear();
        } else {
            actual += c;
        }
    }
    if (!actual.isEmpty())
        partes.append(actual);
    return partes;
}

// The name of a MERGEFIELD instruction; empty for any other field.
QString Nombre_Campo_Fusion(const QString &instruccion)
{
    const QStringList partes = Partes_Instruccion(instruccion);
    return partes.size() > 1 && partes[0].compare(u"MERGEFIELD", Qt::CaseInsensitive) == 0 ? partes[1] : QString();
}

// The file an INCLUDEPICTURE field links to; empty for any other field.
QString Vinculo_Imagen(const QString &instruccion)
{
    const QStringList partes = Partes_Instruccion(instruccion);
    if (partes.size() < 2 || partes[0].compare(u"INCLUDEPICTURE", Qt::CaseInsensitive) != 0)
        return {};
    // Backslashes come doubled in the instruction and each pair becomes one: C:\\img\\a.png gives
    // C:\img\a.png.
    QString ruta = partes[1];
    return ruta.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
}

// The target of HYPERLINK field instructions: "url", \l "bookmark" or both.
QString Destino_Hipervinculo(const QString &instruccion)
{
    // The first word that is not a switch is the address, \l gives the bookmark, and \o, \t and \m
    // skip their argument: `HYPERLINK "page.htm" \l "s"` gives "page.htm#s", and `HYPERLINK \l
    // "s"` gives "#s".
    const QStringList partes = Partes_Instruccion(instruccion);
    if (partes.isEmpty() || partes[0].compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return {};
    QString url, marca;
    for (int i = 1; i < partes.size(); ++i) {
        const QString &p = partes[i];
        if (p == u"\\l" && i + 1 < partes.size())
            marca = partes[++i];
        else if ((p == u"\\o" || p == u"\\t" || p == u"\\m") && i + 1 < partes.size())
            ++i;
        else if (!p.startsWith(u'\\') && url.isEmpty())
            url = p;
    }
    return marca.isEmpty() ? url : url + u'#' + marca;
}

// A shape of the text (\\shp) being read: its box in twips, its horizontal
// place and the picture it shows.
struct TFormaRtf {
    // True from \shp until its group closes; Palabra_Destino opens no second shape while one is
    // active.
    bool activa = false;
    int izquierda = 0, derecha = 0, arriba = 0, abajo = 0;
    int posh = 0; // 1 left, 2 centre, 3 right; 0: by the box
    // Set from the "pib" picture inside the shape's properties.
    std::optional<QTextImageFormat> imagen;
    QString vinculo; // pibName: a linked file
};

// Where text goes: the body, or the header or footer being read.
struct TSalida {
    // One per output: the body, or the header or footer while it is read.
    QTextDocument *doc = nullptr;
    QTextCursor cursor;
    std::unique_ptr<TTablaRtf> tabla;
    // One QTextList per \ls and level for the whole output, so later items join it whatever stands
    // between; Numerar_Esquema splits outline runs afterwards.
    QMap<QPair<int, int>, QTextList *> listas;
    // The last \pn list, continued only by the very next paragraph with equal numbering.
    QTextList *listaPn = nullptr;
    TNumeracion numeracionPn;
    bool finPorParrafo = false; // the current block was opened by \par
};

// Turns the token stream into document content; one instance reads one document through Leer.
class TLector {
public:
    TLector(QByteArrayView rtf, QTextDocument &doc, TPropiedadesDocRtf &props) : tok_(rtf), props_(props)
    {
        cuerpo_.doc = &doc;
        salida_ = &cuerpo_;
    }
    bool Leer(QString &error);

private:
    // The innermost group's state; callers need a non-empty stack.
    TEstadoGrupo &G() { return pila_.back(); }
    void Abrir_Grupo();
    void Cerrar_Grupo();
    void Palabra(const QByteArray &p, int n, bool con);
    bool Palabra_Texto(const QByteArray &p, int n, bool con);
    bool Palabra_Destino(const QByteArray &p);
    bool Palabra_Caracter(const QByteArray &p, int n, bool con);
    bool Palabra_Parrafo(const QByteArray &p, int n);
    bool Palabra_Tabla(const QByteArray &p, int n);
    bool Palabra_Documento(const QByteArray &p, int n);
    void Palabra_Tablas(const QByteArray &p, int n);
    void Palabra_Imagen(const QByteArray &p, int n);
    void Palabra_Forma(const QByteArray &p, int n);
    void Simbolo(char c);
    void Texto_Bytes(const QByteArray &b);
    void Texto_Unicode(const QString &s);
    void Decodificar_Pendiente();
    void Volcar();
    void Texto_Tablas(const QString &texto);
    int Codigo_Pagina() const;
    // Index 0 and numbers outside the table give an invalid colour, which callers treat as
    // automatic and clear.
    QColor Color(int n) const { return n > 0 && n < colores_.size() ? colores_[n] : QColor(); }
    void Preparar_Texto(bool enTabla, bool aCelda = true);
    void Fin_Parrafo();
    void Aplicar_Formato_Parrafo();
    void Asignar_Lista();
    void Terminar_Tabla();
    void Salto(bool seccion);
    void Cerrar_Imagen();
    std::optional<QTextImageFormat> Formato_Imagen(const QByteArray &datos);
    QTextImageFormat Formato_Vinculo(const QString &ruta, QSizeF tamano = QSizeF());
    void Insertar_Imagen(const QTextImageFormat &f, QTextFrameFormat::Position posicion = QTextFrameFormat::InFlow);
    void Cerrar_Forma();
    void Abrir_Cabecera(TMarca marca);
    void Cerrar_Cabecera(TMarca marca);
    void Terminar_Salida();
    void Parar(const QString &error);
    void Hoja_Estilos();
    void Propiedad_Fondo(const QString &valor);
    void Propiedad_Forma(const QString &valor);

    TTokenizadorRtf tok_;
    TPropiedadesDocRtf &props_;
    std::vector<TEstadoGrupo> pila_;
    TSalida cuerpo_;
    // Both exist only while a header or footer group is open.
    std::unique_ptr<QTextDocument> docCabecera_;
    std::unique_ptr<TSalida> cabecera_;
    // Points to cuerpo_ or to *cabecera_; every insertion goes through it.
    TSalida *salida_;
    // Only the first header and the first footer are read; later ones are skipped.
    bool cabeceraLeida_ = false, pieLeido_ = false;
    // Windows-1252 until \ansicpg, \mac, \pc or \pca sets another.
    int codigoPaginaDoc_ = 1252;
    int fuenteDefecto_ = -1;
    QHash<int, TFuente> fuentes_;
    QList<QColor> colores_;
    // \s5 is key 5 and \cs5 is key -6, so both kinds share one hash.
    QHash<int, TEstilo> estilos_; // paragraph styles by \s, character styles by -1 - \cs
    QHash<int, QList<TNivelLista>> listasDef_; // by \listid
    QHash<int, int> sustituciones_;           // \ls → \listid
    // Entries of the tables being read.
    int entradaNumero_ = 0;
    TFuente entradaFuente_;
    // rojo_ -1 means no \red yet: the entry is the automatic colour.
    int rojo_ = -1, verde_ = 0, azul_ = 0;
    int listaId_ = 0, sustLs_ = 0;
    QList<TNivelLista> listaNiveles_;
    QString nombreDestino_;
    QString nombreForma_, valorForma_;
    // The row definition from \trowd up to the row's text; each \cellx appends celdaDef_ and
    // starts a new one.
    TFilaRtf filaDef_;
    TCeldaRtf celdaDef_;
    // The cell border that \brdr words change, chosen by \clbrdrt, \clbrdrb, \clbrdrl or \clbrdrr;
    // null drops them.
    TBordeRtf *borde_ = nullptr;
    // Text waiting for its format.
    QByteArray bytes_;
    int bytesCp_ = 0;
    // Decoded text waiting for Volcar.
    QString texto_;
    int saltarCaracteres_ = 0;
    // Bookmark names put on the next run of text.
    QStringList anclas_;
    QStringList instrucciones_; // one per open \field
    // The picture being read.
    QByteArray imagenHex_, imagenBin_, imagenTipo_;
    // Picture size in its own units, target size in twips and scale in percent.
    int picw_ = 0, pich_ = 0, picwgoal_ = 0, pichgoal_ = 0, escalaX_ = 100, escalaY_ = 100;
    // Makes each picture's resource name unique within the read.
    int imagenes_ = 0;
    QHash<QString, QImage> vinculos_; // linked pictures by path
    TFormaRtf forma_;
    QSizeF tamanoVinculo_; // points: the size a linked picture's result gives
    int celdas_ = 0;
    // A page break waiting to be set on the next paragraph whose format is applied.
    bool saltoPendiente_ = false;
    bool parar_ = false;
    QString error_;
};

// Returns false with a message when the data is not RTF, is truncated, unbalanced or over a limit;
// in the last three cases the content read so far stays in `doc`.
bool TLector::Leer(QString &error)
{
    QTextDocument &doc = *cuerpo_.doc;
    doc.clear();
    // The RTF default size of 24 half-points, that is 12 pt.
    QFont defecto = doc.defaultFont();
    defecto.setPointSizeF(12);
    doc.setDefaultFont(defecto);
    cuerpo_.cursor = QTextCursor(&doc);
    props_ = TPropiedadesDocRtf();
    // The data must open with "{" followed by \rtf.
    const auto t1 = tok_.Siguiente();
    const auto t2 = tok_.Siguiente();
    if (t1.tipo != TTokenizadorRtf::AbreGrupo || t2.tipo != TTokenizadorRtf::Palabra || t2.palabra != "rtf") {
        error = QStringLiteral("Not an RTF document");
        return false;
    }
    // The root group's state.
    pila_.emplace_back();
    while (!parar_ && !pila_.empty()) {
        auto t = tok_.Siguiente();
        if (t.tipo == TTokenizadorRtf::Fin)
            break;
        if (saltarCaracteres_ > 0) {
            // Fallback characters of \u; a group boundary ends them.
            if (t.tipo == TTokenizadorRtf::AbreGrupo || t.tipo == TTokenizadorRtf::CierraGrupo) {
                saltarCaracteres_ = 0;
            } else if (t.tipo == TTokenizadorRtf::Texto && t.texto.size() > saltarCaracteres_) {
                t.texto.remove(0, saltarCaracteres_);
                saltarCaracteres_ = 0;
            } else {
                saltarCaracteres_ -= t.tipo == TTokenizadorRtf::Texto ? int(t.texto.size()) : 1;
                continue;
            }
        }
        switch (t.tipo) {
        case TTokenizadorRtf::AbreGrupo: Abrir_Grupo(); break;
        case TTokenizadorRtf::CierraGrupo: Cerrar_Grupo(); break;
        case TTokenizadorRtf::Palabra: Palabra(t.palabra, t.parametro, t.conParametro); break;
        case TTokenizadorRtf::Simbolo: Simbolo(t.palabra.at(0)); break;
        // Hex escapes and plain text both go through code page decoding.
        case TTokenizadorRtf::Hex:
        case TTokenizadorRtf::Texto: Texto_Bytes(t.texto); break;
        // \bin data counts only inside a picture.
        case TTokenizadorRtf::Binario:
            if (G().destino == TDestino::Imagen)
                imagenBin_ += t.texto;
            break;
        case TTokenizadorRtf::Fin: break;
        }
    }
    // Each open group is closed in turn so pending text, tables and a header are finished before
    // the error is reported.
    if (!pila_.empty()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("The RTF document is truncated: some groups are not closed");
        while (!pila_.empty())
            Cerrar_Grupo();
    } else if (!tok_.Resto().trimmed().isEmpty() && tok_.Resto().trimmed().front() != '\0') {
        // After the root group closes, anything but whitespace or a NUL is an error.
        error_ = QStringLiteral("The RTF document has unbalanced groups");
    }
    // Runs after the whole body is read, because list items are assigned per \ls and level across
    // the document.
    Numerar_Esquema(doc);
    Hoja_Estilos();
    // Drops section starts outside 1 to blockCount - 1, such as one recorded at a trailing empty
    // block that was removed.
    props_.bloquesSeccion.removeIf([&doc](int b) { return b <= 0 || b >= doc.blockCount(); });
    error = error_;
    return error_.isEmpty();
}

// The style sheet in its order: paragraph styles, then character styles;
// the default paragraph style (\s0) is the text with no style.
void TLector::Hoja_Estilos()
{
    QList<int> numeros = estilos_.keys();
    // Paragraph styles (keys 0 and up) come before character styles, each in order of number: keys
    // 2, 0, -1, -3 sort as 0, 2, -1, -3.
    std::sort(numeros.begin(), numeros.end(), [](int a, int b) { return (a < 0) != (b < 0) ? a > b : std::abs(a) < std::abs(b); });
    for (int n : numeros) {
        const TEstilo &e = estilos_[n];
        // \s0 and entries without a name are left out.
        if (n == 0 || e.nombre.isEmpty())
            continue;
        props_.estilos.append(Estilo_De(e.nombre, e.parrafo, e.caracter));
        // Estilo_De gives a paragraph style; negative keys are character styles.
        props_.estilos.last().caracter = n < 0;
    }
}

// A property of the page background shape: its fill colour (a Windows
// COLORREF, red in the low byte) and whether it fills at all.
void TLector::Propiedad_Fondo(const QString &valor)
{
    // 255 (0x0000FF) is pure red; values that are not numbers or lie above 0xFFFFFF are ignored.
    bool ok = false;
    const qint64 n = valor.toLongLong(&ok);
    if (!ok)
        return;
    if (nombreForma_ == u"fillColor" && n >= 0 && n <= 0xFFFFFF)
        props_.fondo = QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    else if (nombreForma_ == u"fFilled" && n == 0)
        props_.fondo = QColor();
}

// Keeps the first message only; the loop in Leer stops on parar_.
void TLector::Parar(const QString &error)
{
    if (error_.isEmpty())
        error_ = error;
    parar_ = true;
}

void TLector::Abrir_Grupo()
{
    // Text before the '{' is flushed first, so it keeps the outer format.
    Volcar();
    if (pila_.size() >= kProfundidadMaxima) {
        Parar(QStringLiteral("The RTF document nests groups too deeply"));
        return;
    }
    // The child inherits the format, destination and font, but not the mark or \* of the group
    // that set them.
    TEstadoGrupo g = G();
    g.marca = TMarca::Ninguna;
    g.asterisco = false;
    // Each group inside the style sheet is one entry, whose number and name start afresh.
    if (g.destino == TDestino::HojaEstilos) {
        entradaNumero_ = 0;
        nombreDestino_.clear();
    }
    pila_.push_back(std::move(g));
}

void TLector::Cerrar_Grupo()
{
    // Text before the '}' is flushed while the closing group's format still applies.
    Volcar();
    TEstadoGrupo &actual = G();
    // Runs before the pop, while the header's state is on top; closing the root group finishes the
    // body.
    if (actual.marca == TMarca::Cabecera || actual.marca == TMarca::Pie)
        Cerrar_Cabecera(actual.marca);
    else if (pila_.size() == 1)
        Terminar_Salida();
    const TEstadoGrupo g = std::move(pila_.back());
    pila_.pop_back();
    switch (g.marca) {
    case TMarca::Campo:
        // The field's instruction is popped; an INCLUDEPICTURE field inserts its linked file,
        // sized by the result picture if one gave a size, and only when the field sits in body
        // text.
        if (!instrucciones_.isEmpty()) {
            if (const QString vinculo = Vinculo_Imagen(instrucciones_.takeLast()); !vinculo.isEmpty()
                && !pila_.empty() && G().destino == TDestino::Texto)
                Insertar_Imagen(Formato_Vinculo(vinculo, tamanoVinculo_));
        }
        break;
    case TMarca::Forma: Cerrar_Forma(); break;
    // Entries are stored at their group's close, once all their words are read.
    case TMarca::Lista: listasDef_.insert(listaId_, listaNiveles_); break;
    case TMarca::SustLista: sustituciones_.insert(sustLs_, listaId_); break;
    default: break;
    }
    const TDestino padre = pila_.empty() ? TDestino::Texto : G().destino;
    // A style entry is a group directly inside the style sheet; its formats are those set inside
    // it, with the line spacing folded in.
    if (g.destino == TDestino::HojaEstilos && padre == TDestino::HojaEstilos) {
        QString nombre = nombreDestino_.trimmed();
        if (nombre.endsWith(u';'))
            nombre.chop(1);
        estilos_.insert(entradaNumero_, {nombre, Con_Interlineado(g), g.caracter});
    }
    // Only the group that set a destination ends it; a nested group that merely inherited it
    // returns here.
    if (g.destino == padre)
        return;
    switch (g.destino) {
    case TDestino::NombreForma: nombreForma_ = nombreDestino_.trimmed(); break;
    case TDestino::ValorForma:
        // A value applies to the shape being read or, with no shape, to the page background.
        if (forma_.activa)
            Propiedad_Forma(valorForma_.trimmed());
        else
            Propiedad_Fondo(valorForma_.trimmed());
        break;
    case TDestino::TextoNivel:
        if (!listaNiveles_.isEmpty())
            Leer_Texto_Nivel(nombreDestino_, listaNiveles_.last());
        break;
    // After the font table, \deff's font becomes the document's default family.
    case TDestino::TablaFuentes:
        if (fuentes_.contains(fuenteDefecto_)) {
            QFont f = cuerpo_.doc->defaultFont();
            f.setFamilies({fuentes_[fuenteDefecto_].nombre});
            cuerpo_.doc->setDefaultFont(f);
        }
        break;
    case TDestino::Imagen: Cerrar_Imagen(); break;
    // \pn is a group of its own, so its numbering is passed up to the paragraph's group.
    case TDestino::NumeracionPn:
        if (!pila_.empty())
            G().numeracion = g.numeracion;
        break;
    // The bookmark name waits in anclas_ for the next text.
    case TDestino::Marcador:
        if (!nombreDestino_.trimmed().isEmpty())
            anclas_.append(nombreDestino_.trimmed());
        break;
    default: break;
    }
}

int TLector::Codigo_Pagina() const
{
    const TEstadoGrupo &g = pila_.back();
    // Font names in the table are decoded with their own entry's charset.
    if (g.destino == TDestino::TablaFuentes)
        return entradaFuente_.codigoPagina > 0 ? entradaFuente_.codigoPagina : codigoPaginaDoc_;
    // Otherwise the current font's code page, and the document's when the font has none.
    const auto f = fuentes_.constFind(g.fuente);
    return f != fuentes_.cend() && f->codigoPagina > 0 ? f->codigoPagina : codigoPaginaDoc_;
}

void TLector::Texto_Bytes(const QByteArray &b)
{
    switch (G().destino) {
    case TDestino::Saltar: return;
    case TDestino::Imagen:
        // Only hex digits count; line breaks and spaces inside the data are dropped.
        for (char c : b) {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                imagenHex_ += c;
        }
        return;
    case TDestino::TablaColores:
        for (char c : b) {
            if (c != ';')
                continue;
            // Each ';' ends an entry; an entry without colour words, usually the first, is the
            // automatic colour at index 0.
            colores_.append(rojo_ < 0 ? QColor() : QColor(qBound(0, rojo_, 255), qBound(0, verde_, 255), qBound(0, azul_, 255)));
            rojo_ = -1;
            verde_ = azul_ = 0;
        }
        return;
    default: break;
    }
    const int cp = Codigo_Pagina();
    // Bytes gather across tokens, so a character written as two \' escapes decodes whole; a change
    // of code page decodes the earlier bytes first.
    if (!bytes_.isEmpty() && cp != bytesCp_)
        Decodificar_Pendiente();
    bytes_ += b;
    bytesCp_ = cp;
}

void TLector::Decodificar_Pendiente()
{
    if (bytes_.isEmpty())
        return;
    texto_ += Decodificar_Codigo_Pagina(bytesCp_, bytes_);
    bytes_.clear();
}

void TLector::Texto_Unicode(const QString &s)
{
    const TDestino d = G().destino;
    if (d == TDestino::Saltar || d == TDestino::Imagen || d == TDestino::TablaColores)
        return;
    // Pending bytes go first so the text stays in order.
    Decodificar_Pendiente();
    texto_ += s;
}

void TLector::Volcar()
{
    Decodificar_Pendiente();
    if (texto_.isEmpty())
        return;
    const QString texto = std::exchange(texto_, QString());
    // Text outside the body feeds the table being read.
    if (G().destino != TDestino::Texto) {
        Texto_Tablas(texto);
        return;
    }
    // Opens or ends a table so the text lands where \intbl says.
    Preparar_Texto(G().enTabla);
    QTextCharFormat f = G().caracter;
    // Pending bookmarks become anchor names on this run.
    if (!anclas_.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorNames(f.anchorNames() + anclas_);
        anclas_.clear();
    }
    salida_->cursor.insertText(texto, f);
    // The block now holds text, so Salto and Terminar_Salida must not treat it as an empty one
    // left by \par.
    salida_->finPorParrafo = false;
}

void TLector::Texto_Tablas(const QString &texto)
{
    switch (G().destino) {
    case TDestino::TablaFuentes:
        for (QChar c : texto) {
            if (c != u';') {
                nombreDestino_ += c;
                continue;
            }
            // A ';' ends a font entry, stored under the number from its \f.
            entradaFuente_.nombre = nombreDestino_.trimmed();
            fuentes_.insert(entradaNumero_, entradaFuente_);
            nombreDestino_.clear();
        }
        break;
    case TDestino::HojaEstilos:
    case TDestino::TextoNivel:
    case TDestino::NombreForma:
    case TDestino::Marcador: nombreDestino_ += texto; break;
    case TDestino::ValorForma: valorForma_ += texto; break;
    case TDestino::InstruccionCampo:
        // Text goes to the innermost open field.
        if (!instrucciones_.isEmpty())
            instrucciones_.last() += texto;
        break;
    default: break;
    }
}

void TLector::Simbolo(char c)
{
    switch (c) {
    // Marks the next word as a destination to skip if it is unknown.
    case '*': G().asterisco = true; return;
    // \~ no-break space, \- soft hyphen, \_ non-breaking hyphen.
    case '~': Texto_Unicode(QString(QChar(0x00A0))); return;
    case '-': Texto_Unicode(QString(QChar(0x00AD))); return;
    case '_': Texto_Unicode(QString(QChar(0x2011))); return;
    case '\\':
    case '{':
    case '}': Texto_Bytes(QByteArray(1, c)); return;
    case '\t': Texto_Unicode(QStringLiteral("\t")); return;
    default: return; // \' with bad hex digits, \: and the like
    }
}

void TLector::Palabra(const QByteArray &p, int n, bool con)
{
    TEstadoGrupo &g = G();
    if (g.destino == TDestino::Saltar)
        return;
    if (p == "u") {
        Texto_Unicode(QString(QChar(char16_t(n < 0 ? n + 65536 : n))));
        // The fallback that follows is dropped in Leer's loop.
        saltarCaracteres_ = qMax(0, g.uc);
        return;
    }
    // These become text without a flush, so they share the current run; \line gives Qt's line
    // separator.
    static const QHash<QByteArray, char16_t> especiales = {
        {"tab", u'\t'},     {"emdash", 0x2014},    {"endash", 0x2013},    {"bullet", 0x2022},
        {"lquote", 0x2018}, {"rquote", 0x2019},    {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
        {"emspace", 0x2003}, {"enspace", 0x2002},  {"qmspace", 0x2005},   {"zwj", 0x200D},
        {"zwnj", 0x200C},   {"line", 0x2028},      {"nestcell", u'\t'},
    };
    if (const auto e = especiales.constFind(p); e != especiales.cend()) {
        Texto_Unicode(QString(QChar(*e)));
        return;
    }
    // Flushed before any other word, so text already read keeps the format it had.
    Volcar();
    if (Palabra_Destino(p))
        return;
    // An unknown word after \* skips the group; in the style sheet \*\cs, \*\ds and \*\ts only
    // begin an entry.
    if (g.asterisco && !(g.destino == TDestino::HojaEstilos && (p == "cs" || p == "ds" || p == "ts"))) {
        g.destino = TDestino::Saltar; // an unknown destination
        return;
    }
    g.asterisco = false;
    switch (g.destino) {
    // A word goes to the first handler that knows it.
    case TDestino::Texto:
        if (!Palabra_Texto(p, n, con) && !Palabra_Caracter(p, n, con) && !Palabra_Parrafo(p, n)
            && !Palabra_Tabla(p, n))
            Palabra_Documento(p, n);
        break;
    case TDestino::HojaEstilos:
        // Character and other entries are stored at -1 - n, paragraph ones at n.
        if (p == "s" || p == "cs" || p == "ds" || p == "ts")
            entradaNumero_ = p == "s" ? n : -1 - n;
        else if (!Palabra_Caracter(p, n, con))
            Palabra_Parrafo(p, n);
        break;
    case TDestino::Imagen: Palabra_Imagen(p, n); break;
    case TDestino::Forma: Palabra_Forma(p, n); break;
    // Font, colour and list tables, \pn and the rest.
    default: Palabra_Tablas(p, n); break;
    }
}

bool TLector::Palabra_Destino(const QByteArray &p)
{
    static const QHash<QByteArray, TDestino> destinos = {
        {"fonttbl", TDestino::TablaFuentes},     {"colortbl", TDestino::TablaColores},
        {"stylesheet", TDestino::HojaEstilos},   {"pict", TDestino::Imagen},
        {"fldinst", TDestino::InstruccionCampo}, {"bkmkstart", TDestino::Marcador},
        {"listtable", TDestino::TablaListas},    {"listoverridetable", TDestino::TablaSustListas},
        {"pn", TDestino::NumeracionPn},          {"leveltext", TDestino::TextoNivel},
    };
    static const QSet<QByteArray> saltados = {
        "info", "pntext", "listtext", "nonshppict", "footnote", "annotation", "atnid", "atnauthor", "xe", "tc",
        "tcn", "bkmkend", "levelnumbers", "listname", "pntxta", "pntxtb", "headerl", "headerf",
        "footerl", "footerf", "objdata", "datafield", "template", "txe", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc",
        "fldtype", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "rsidtbl",
        "generator", "userprops", "docvar", "filetbl", "revtbl", "shpinst", "sp", "sn", "sv",
    };
    TEstadoGrupo &g = G();
    // The page background: only its shape's properties are read.
    if (p == "background") {
        g.destino = TDestino::Fondo;
        g.asterisco = false;
        return true;
    }
    // \shp in the text starts a shape; the mark makes its close run Cerrar_Forma.
    if (p == "shp" && g.destino == TDestino::Texto && !forma_.activa) {
        forma_ = TFormaRtf();
        forma_.activa = true;
        g.marca = TMarca::Forma;
        return true;
    }
    // Its properties and box are read while the shape is active.
    if (p == "shpinst" && g.destino == TDestino::Texto && forma_.activa) {
        g.destino = TDestino::Forma;
        g.asterisco = false;
        return true;
    }
    // The result is skipped only when the properties already gave a picture or a link; otherwise
    // it is read as text.
    if (p == "shprslt" && forma_.activa && (forma_.imagen || !forma_.vinculo.isEmpty())) {
        g.destino = TDestino::Saltar; // the copy for readers that do not know shapes
        return true;
    }
    // Inside a shape or the background, \sn and \sv begin a property's name and value; nested
    // \shp, \shpinst and \sp stay in the same destination.
    if (g.destino == TDestino::Fondo || g.destino == TDestino::Forma) {
        // Shapes: their properties are read, the rest skipped.
        g.asterisco = false;
        if (p == "sn" || p == "sv") {
            g.destino = p == "sn" ? TDestino::NombreForma : TDestino::ValorForma;
            nombreDestino_.clear();
            valorForma_.clear();
            return true;
        }
        if (p == "shp" || p == "shpinst" || p == "sp")
            return true;
    }
    if (const auto d = destinos.constFind(p); d != destinos.cend()) {
        g.destino = *d;
        g.asterisco = false;
        // Each \pict starts with a clean size, scale and data.
        if (*d == TDestino::Imagen) {
            imagenHex_.clear();
            imagenBin_.clear();
            imagenTipo_.clear();
            picw_ = pich_ = picwgoal_ = pichgoal_ = 0;
            escalaX_ = escalaY_ = 100;
        } else if (*d == TDestino::Marcador || *d == TDestino::TablaFuentes || *d == TDestino::TextoNivel) {
            nombreDestino_.clear();
        } else if (*d == TDestino::TablaColores) {
            rojo_ = -1;
        } else if (*d == TDestino::NumeracionPn) {
            g.numeracion = TNumeracion();
            g.numeracion.estilo = QTextListFormat::ListDecimal;
        }
        return true;
    }
    if (saltados.contains(p)) {
        g.destino = TDestino::Saltar;
        return true;
    }
    // Each \field adds an instruction slot that Cerrar_Grupo removes when the field closes.
    if (p == "field") {
        g.marca = TMarca::Campo;
        tamanoVinculo_ = QSizeF();
        instrucciones_.append(QString());
    } else if (p == "fldrslt") {
        g.destino = TDestino::Texto;
        const QString instruccion = instrucciones_.isEmpty() ? QString() : instrucciones_.last();
        // A linked picture's result is read only for its size.
        if (!Vinculo_Imagen(instruccion).isEmpty()) {
            g.destino = TDestino::ResultadoVinculo; // the linked file is shown, not the copy
            return true;
        }
        // The anchor goes into the group's format, so every run of the result is a link.
        const QString href = Destino_Hipervinculo(instruccion);
        if (!href.isEmpty()) {
            g.caracter.setAnchor(true);
            g.caracter.setAnchorHref(href);
        }
        // A MERGEFIELD's name is stored on the result's runs.
        if (const QString campo = Nombre_Campo_Fusion(instruccion); !campo.isEmpty())
            g.caracter.setProperty(PropCampoFusion, campo);
    } else if (p == "header" || p == "headerr" || p == "footer" || p == "footerr") {
        Abrir_Cabecera(p.startsWith("header") ? TMarca::Cabecera : TMarca::Pie);
    } else if (p == "shppict" || p == "shprslt" || p == "shp") {
        // Containers of a picture and of a shape's result: read through.
    } else {
        // Not a destination: the caller handles it as a format word.
        return false;
    }
    g.asterisco = false;
    return true;
}

bool TLector::Palabra_Texto(const QByteArray &p, int n, bool con)
{
    Q_UNUSED(con);
    // \nestrow ends a paragraph like \par.
    if (p == "par" || p == "nestrow") {
        Fin_Parrafo();
    } else if (p == "cell") {
        // The cell's paragraph gets its format before the cursor moves to the next cell.
        Preparar_Texto(true);
        if (!salida_->tabla)
            return true;
        Aplicar_Formato_Parrafo();
        salida_->tabla->Siguiente_Celda();
        salida_->finPorParrafo = false;
    } else if (p == "row") {
        // The cursor is not moved into a cell; only the open row is closed.
        Preparar_Texto(true, false);
        if (salida_->tabla && salida_->tabla->Fila_Abierta())
            salida_->tabla->Cerrar_Fila();
    } else if (p == "page") {
        Salto(false);
    } else if (p == "sect") {
        Salto(true);
    } else if (p == "uc") {
        // Bounded to 0..100.
        G().uc = qBound(0, n, 100);
    } else if (p == "plain") {
        // Resets the character format and returns to the default font.
        G().caracter = QTextCharFormat();
        G().fuente = fuenteDefecto_;
    } else if (p == "pard") {
        // Resets the paragraph, including its table flag and numbering, so the next text without
        // \intbl ends the table.
        TEstadoGrupo &g = G();
        g.parrafo = QTextBlockFormat();
        g.enTabla = false;
        g.numeracion = TNumeracion();
        g.lineaEspacio = 0;
        g.lineaMultiple = false;
        g.tipoTab = QTextOption::LeftTab;
    } else {
        return false;
    }
    return true;
}

bool TLector::Palabra_Caracter(const QByteArray &p, int n, bool con)
{
    QTextCharFormat &f = G().caracter;
    // \b and \b1 turn a property on, \b0 turns it off.
    const bool activo = !con || n != 0;
    static const QHash<QByteArray, QTextCharFormat::UnderlineStyle> subrayados = {
        {"ul", QTextCharFormat::SingleUnderline},        {"ulw", QTextCharFormat::SingleUnderline},
        {"ulth", QTextCharFormat::SingleUnderline},      {"uldb", QTextCharFormat::SingleUnderline},
        {"uld", QTextCharFormat::DotLine},               {"uldash", QTextCharFormat::DashUnderline},
        {"uldashd", QTextCharFormat::DashDotLine},       {"uldashdd", QTextCharFormat::DashDotDotLine},
        {"ulwave", QTextCharFormat::WaveUnderline},      {"ulnone", QTextCharFormat::NoUnderline},
    };
    if (const auto u = subrayados.constFind(p); u != subrayados.cend()) {
        f.setUnderlineStyle(activo ? *u : QTextCharFormat::NoUnderline);
        // Double underline is Qt's single underline plus this flag; any other underline word
        // clears the flag.
        if (p == "uldb" && activo)
            f.setProperty(PropSubrayadoDoble, true);
        else
            f.clearProperty(PropSubrayadoDoble);
    } else if (p == "b") {
        f.setFontWeight(activo ? QFont::Bold : QFont::Normal);
    } else if (p == "i") {
        f.setFontItalic(activo);
    } else if (p == "strike" || p == "striked") {
        f.setFontStrikeOut(activo);
    } else if (p == "super") {
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    } else if (p == "sub") {
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    } else if (p == "nosupersub") {
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else if (p == "caps") {
        f.setFontCapitalization(activo ? QFont::AllUppercase : QFont::MixedCase);
    } else if (p == "scaps") {
        f.setFontCapitalization(activo ? QFont::SmallCaps : QFont::MixedCase);
    } else if (p == "fs") {
        // Half-points: \fs24 is 12 pt, bounded to 0.5..1638 pt, and \fs alone gives 12 pt.
        f.setFontPointSize(qBound(1, con ? n : 24, 3276) / 2.0);
    } else if (p == "f") {
        // The font number is kept even when the table has no name for it, since it still selects
        // the code page.
        G().fuente = n;
        if (const auto fuente = fuentes_.constFind(n); fuente != fuentes_.cend() && !fuente->nombre.isEmpty())
            f.setFontFamilies(QStringList{fuente->nombre});
    } else if (p == "cf") {
        // \cf0 and unknown indexes clear the colour back to automatic.
        if (const QColor c = Color(n); c.isValid())
            f.setForeground(c);
        else
            f.clearForeground();
    } else if (p == "highlight" || p == "cb" || p == "chcbpat") {
        if (const QColor c = Color(n); c.isValid())
            f.setBackground(c);
        else
            f.clearBackground();
    } else if (p == "cs") {
        // A character style merges its formats and tags the run with its name.
        const TEstilo e = estilos_.value(-1 - n);
        f.merge(e.caracter);
        if (!e.nombre.isEmpty())
            f.setProperty(PropEstiloCaracter, e.nombre);
    } else {
        return false;
    }
    return true;
}

bool TLector::Palabra_Parrafo(const QByteArray &p, int n)
{
    TEstadoGrupo &g = G();
    QTextBlockFormat &f = g.parrafo;
    static const QHash<QByteArray, Qt::Alignment> alineaciones = {
        {"ql", Qt::AlignLeft}, {"qc", Qt::AlignHCenter}, {"qr", Qt::AlignRight}, {"qj", Qt::AlignJustify}};
    static const QHash<QByteArray, QTextOption::TabType> tabuladores = {
        {"tqr", QTextOption::RightTab}, {"tqc", QTextOption::CenterTab}, {"tqdec", QTextOption::DelimiterTab}};
    if (const auto a = alineaciones.constFind(p); a != alineaciones.cend()) {
        f.setAlignment(*a);
    } else if (const auto t = tabuladores.constFind(p); t != tabuladores.cend()) {
        g.tipoTab = *t;
    } else if (p == "tx" || p == "tb") {
        QList<QTextOption::Tab> tabs = f.tabPositions();
        if (tabs.size() < kTabuladoresMaximos)
            tabs.append(QTextOption::Tab(Puntos(n), g.tipoTab, g.tipoTab == QTextOption::DelimiterTab ? u'.' : QChar()));
        f.setTabPositions(tabs);
        g.tipoTab = QTextOption::LeftTab;
    } else if (p == "li" || p == "lin") {
        f.setLeftMargin(Puntos(n));
    } else if (p == "ri" || p == "rin") {
        f.setRightMargin(Puntos(n));
    } else if (p == "fi") {
        f.setTextIndent(Puntos(n));
    } else if (p == "sb") {
        f.setTopMargin(Puntos(n));
    } else if (p == "sa") {
        f.setBottomMargin(Puntos(n));
    } else if (p == "sl") {
        // Kept in the group and applied by Con_Interlineado when the paragraph ends.
        g.lineaEspacio = Twips(n);
    } else if (p == "slmult") {
        g.lineaMultiple = n != 0;
    } else if (p == "pagebb") {
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    } else if (p == "outlinelevel") {
        // \outlinelevel 0 to 8 becomes heading level 1 to 9.
        if (n >= 0 && n < 9)
            f.setHeadingLevel(n + 1);
    } else if (p == "s") {
        // The style's formats are merged and the paragraph is tagged with its name.
        const TEstilo e = estilos_.value(n);
        f.merge(e.parrafo);
        g.caracter.merge(e.caracter);
        if (!e.nombre.isEmpty())
            f.setProperty(PropEstilo, e.nombre);
    } else if (p == "intbl") {
        g.enTabla = true;
    } else if (p == "ls") {
        // Decimal only marks the paragraph as numbered; Asignar_Lista takes the real style from
        // the list table.
        g.numeracion.ls = n;
        g.numeracion.estilo = QTextListFormat::ListDecimal;
    } else if (p == "ilvl") {
        g.numeracion.nivel = qBound(0, n, 8);
    } else {
        return false;
    }
    return true;
}

bool TLector::Palabra_Tabla(const QByteArray &p, int n)
{
    static const QHash<QByteArray, QTextFrameFormat::BorderStyle> estilos = {
        {"brdrs", QTextFrameFormat::BorderStyle_Solid},       {"brdrth", QTextFrameFormat::BorderStyle_Solid},
        {"brdrsh", QTextFrameFormat::BorderStyle_Solid},      {"brdrdb", QTextFrameFormat::BorderStyle_Double},
        {"brdrdot", QTextFrameFormat::BorderStyle_Dotted},    {"brdrdash", QTextFrameFormat::BorderStyle_Dashed},
        {"brdrdashsm", QTextFrameFormat::BorderStyle_Dashed}, {"brdrdashd", QTextFrameFormat::BorderStyle_DotDash},
        {"brdrdashdd", QTextFrameFormat::BorderStyle_DotDotDash}, {"brdrnone", QTextFrameFormat::BorderStyle_None},
        {"brdrnil", QTextFrameFormat::BorderStyle_None},
    };
    static const QHash<QByteArray, int> lados = {{"clbrdrt", 0}, {"clbrdrb", 1}, {"clbrdrl", 2}, {"clbrdrr", 3}};
    // A border style counts only after a \clbrdr word has chosen a cell border.
    if (const auto e = estilos.constFind(p); e != estilos.cend()) {
        if (borde_)
            borde_->estilo = *e;
    } else if (const auto l = lados.constFind(p); l != lados.cend()) {
        borde_ = &celdaDef_.bordes[*l];
    } else if (p == "brdrw") {
        if (borde_)
            borde_->ancho = qBound(0, n, 1440);
    } else if (p == "brdrcf") {
        if (borde_)
            borde_->color = Color(n);
    } else if (p.startsWith("brdr") || p.startsWith("trbrdr") || p == "box") {
        // Paragraph and row borders deselect the cell border, so their style words are dropped.
        borde_ = nullptr; // paragraph and row borders are not kept
    } else if (p == "trowd") {
        // Starts a new row definition.
        filaDef_ = TFilaRtf();
        celdaDef_ = TCeldaRtf();
        borde_ = nullptr;
    } else if (p == "cellx") {
        // Cells beyond kColumnasMaximas are ignored.
        if (filaDef_.celdas.size() < TTablaRtf::kColumnasMaximas) {
            // \cellx is measured from the margin and stored from the row's \trleft: \trleft-108
            // \cellx2000 gives 2108.
            celdaDef_.derecha = Twips(n) - filaDef_.izquierda;
            filaDef_.celdas.append(celdaDef_);
        }
        celdaDef_ = TCeldaRtf();
        borde_ = nullptr;
    } else if (p == "clmgf") {
        celdaDef_.inicioMergeH = true;
    } else if (p == "clmrg") {
        celdaDef_.mergeH = true;
    } else if (p == "clvmgf") {
        // 1 begins a vertical merge, 2 continues it.
        celdaDef_.mergeV = 1;
    } else if (p == "clvmrg") {
        celdaDef_.mergeV = 2;
    } else if (p == "clcbpat") {
        celdaDef_.fondo = Color(n);
    } else if (p == "clvertalc") {
        // 1 centres the cell vertically, 2 aligns it to the bottom.
        celdaDef_.alineacionV = 1;
    } else if (p == "clvertalb") {
        celdaDef_.alineacionV = 2;
    } else if (p == "trgaph") {
        filaDef_.espacio = Twips(n);
    } else if (p == "trleft") {
        filaDef_.izquierda = Twips(n);
    } else if (p == "trqc") {
        filaDef_.alineacion = Qt::AlignHCenter;
    } else if (p == "trqr") {
        filaDef_.alineacion = Qt::AlignRight;
    } else {
        return false;
    }
    return true;
}

bool TLector::Palabra_Documento(const QByteArray &p, int n)
{
    // Page setup counts only before the first section break and only in the body, so later
    // sections do not change it.
    const bool primeraSeccion = props_.bloquesSeccion.isEmpty();
    static const QHash<QByteArray, int TPropiedadesDocRtf::*> medidas = {
        {"paperw", &TPropiedadesDocRtf::anchoPagina},      {"paperh", &TPropiedadesDocRtf::altoPagina},
        {"margl", &TPropiedadesDocRtf::margenIzquierdo},   {"margr", &TPropiedadesDocRtf::margenDerecho},
        {"margt", &TPropiedadesDocRtf::margenSuperior},    {"margb", &TPropiedadesDocRtf::margenInferior},
        {"pgwsxn", &TPropiedadesDocRtf::anchoPagina},      {"pghsxn", &TPropiedadesDocRtf::altoPagina},
        {"marglsxn", &TPropiedadesDocRtf::margenIzquierdo}, {"margrsxn", &TPropiedadesDocRtf::margenDerecho},
        {"margtsxn", &TPropiedadesDocRtf::margenSuperior}, {"margbsxn", &TPropiedadesDocRtf::margenInferior},
        {"headery", &TPropiedadesDocRtf::distanciaCabecera}, {"footery", &TPropiedadesDocRtf::distanciaPie},
        {"gutter", &TPropiedadesDocRtf::medianil},         {"guttersxn", &TPropiedadesDocRtf::medianil},
    };
    if (const auto m = medidas.constFind(p); m != medidas.cend()) {
        if (primeraSeccion && salida_ == &cuerpo_)
            props_.*(*m) = qBound(0, n, kTwipsMaximos);
    } else if (p == "landscape" || p == "lndscpsxn") {
        if (primeraSeccion && salida_ == &cuerpo_)
            props_.horizontal = true;
    } else if (p == "ansicpg") {
        codigoPaginaDoc_ = n;
    } else if (p == "mac") {
        codigoPaginaDoc_ = 10000;
    } else if (p == "pc") {
        codigoPaginaDoc_ = 437;
    } else if (p == "pca") {
        codigoPaginaDoc_ = 850;
    } else if (p == "deff") {
        // The default font is also the current group's font.
        fuenteDefecto_ = n;
        G().fuente = n;
    } else {
        return false;
    }
    return true;
}

// Words of the font, colour and list tables and of \pn.
void TLector::Palabra_Tablas(const QByteArray &p, int n)
{
    TEstadoGrupo &g = G();
    switch (g.destino) {
    case TDestino::TablaFuentes:
        // \f starts a font entry.
        if (p == "f") {
            entradaNumero_ = n;
            entradaFuente_ = TFuente();
            nombreDestino_.clear();
        } else if (p == "fcharset") {
            // The charset is turned into a code page for decoding this entry's name and text.
            entradaFuente_.codigoPagina = Codigo_Pagina_De_Charset(n);
        } else if (p == "cpg") {
            entradaFuente_.codigoPagina = n;
        }
        break;
    case TDestino::TablaColores:
        if (p == "red")
            rojo_ = n;
        else if (p == "green")
            verde_ = n;
        else if (p == "blue")
            azul_ = n;
        // An entry with \green or \blue but no \red is a colour with red 0, not the automatic one.
        if (rojo_ < 0 && (p == "green" || p == "blue"))
            rojo_ = 0;
        break;
    case TDestino::TablaListas:
        // \list starts an entry; its mark stores it when the group closes.
        if (p == "list") {
            g.marca = TMarca::Lista;
            listaNiveles_.clear();
            listaId_ = 0;
        } else if (p == "listlevel" && listaNiveles_.size() < 9) {
            listaNiveles_.append(TNivelLista());
        } else if ((p == "levelnfc" || p == "levelnfcn") && !listaNiveles_.isEmpty()) {
            listaNiveles_.last().estilo = Estilo_Nfc(n);
        } else if (p == "levelstartat" && !listaNiveles_.isEmpty()) {
            listaNiveles_.last().inicio = n;
        } else if (p == "listid") {
            listaId_ = n;
        }
        break;
    case TDestino::TablaSustListas:
        // An override maps an \ls number to a \listid.
        if (p == "listoverride") {
            g.marca = TMarca::SustLista;
            listaId_ = sustLs_ = 0;
        } else if (p == "listid") {
            listaId_ = n;
        } else if (p == "ls") {
            sustLs_ = n;
        }
        break;
    case TDestino::NumeracionPn: {
        static const QHash<QByteArray, QTextListFormat::Style> estilos = {
            {"pnlvlblt", QTextListFormat::ListDisc},      {"pndec", QTextListFormat::ListDecimal},
            {"pnucrm", QTextListFormat::ListUpperRoman},  {"pnlcrm", QTextListFormat::ListLowerRoman},
            {"pnucltr", QTextListFormat::ListUpperAlpha}, {"pnlcltr", QTextListFormat::ListLowerAlpha},
        };
        // \pnlvl 1 to 9 becomes level 0 to 8.
        if (const auto e = estilos.constFind(p); e != estilos.cend())
            g.numeracion.estilo = *e;
        else if (p == "pnlvl")
            g.numeracion.nivel = qBound(0, n - 1, 8);
        else if (p == "pnstart")
            g.numeracion.inicio = n;
        break;
    }
    default: break;
    }
}

void TLector::Palabra_Imagen(const QByteArray &p, int n)
{
    static const QHash<QByteArray, QByteArray> tipos = {
        {"pngblip", "png"}, {"jpegblip", "jpg"}, {"wmetafile", "wmf"}, {"emfblip", "emf"}};
    // picwgoal and pichgoal are in twips, picscale in percent (1 to 10000).
    if (const auto t = tipos.constFind(p); t != tipos.cend())
        imagenTipo_ = *t;
    else if (p == "picw")
        picw_ = n;
    else if (p == "pich")
        pich_ = n;
    else if (p == "picwgoal")
        picwgoal_ = Twips(n);
    else if (p == "pichgoal")
        pichgoal_ = Twips(n);
    else if (p == "picscalex")
        escalaX_ = qBound(1, n, 10000);
    else if (p == "picscaley")
        escalaY_ = qBound(1, n, 10000);
}

void TLector::Cerrar_Imagen()
{
    // The picture group is already popped, so G() is its parent; under a linked picture's result
    // only the size is kept: \picwgoal1440 at \picscalex50 gives 36 pt.
    if (!pila_.empty() && G().destino == TDestino::ResultadoVinculo && picwgoal_ > 0 && pichgoal_ > 0)
        tamanoVinculo_ = QSizeF(picwgoal_ / 20.0 * escalaX_ / 100.0, pichgoal_ / 20.0 * escalaY_ / 100.0);
    // An odd trailing hex digit is dropped.
    if (imagenHex_.size() % 2)
        imagenHex_.chop(1);
    const QByteArray datos = QByteArray::fromHex(imagenHex_) + imagenBin_;
    imagenHex_.clear();
    imagenBin_.clear();
    if (imagenTipo_.isEmpty() || datos.isEmpty() || pila_.empty())
        return;
    // Inside a shape property, "pib" gives the shape's picture and, in the background, "fillBlip"
    // gives its image when it is a PNG or JPEG that loads.
    if (G().destino == TDestino::ValorForma) {
        if (forma_.activa && nombreForma_ == u"pib")
            forma_.imagen = Formato_Imagen(datos);
        else if (!forma_.activa && nombreForma_ == u"fillBlip" && (imagenTipo_ == "png" || imagenTipo_ == "jpg")
                 && QImage::fromData(datos).width() > 0)
            props_.imagenFondo = datos;
        return;
    }
    // Pictures in other destinations are dropped.
    if (G().destino != TDestino::Texto)
        return;
    if (const auto f = Formato_Imagen(datos))
        Insertar_Imagen(*f);
}

// The picture's format with its bytes as a resource of the document; none
// for a damaged or truncated picture.
std::optional<QTextImageFormat> TLector::Formato_Imagen(const QByteArray &datos)
{
    // Raster pictures are checked by QImageReader; metafiles are not decoded.
    const bool meta = imagenTipo_ == "wmf" || imagenTipo_ == "emf";
    QSize pixeles;
    if (!meta) {
        QBuffer b;
        b.setData(datos);
        QImageReader lector(&b);
        pixeles = lector.size();
        if (!lector.canRead() || !pixeles.isValid())
            return std::nullopt;
    }
    // The target size times the scale in points, else pixels × 0.75: 200 pixels give 150 pt; a
    // metafile without a target size gets no size and an 8 × 8 box.
    const qreal ancho = picwgoal_ > 0 ? picwgoal_ / 20.0 * escalaX_ / 100.0 : pixeles.width() * 0.75;
    const qreal alto = pichgoal_ > 0 ? pichgoal_ / 20.0 * escalaY_ / 100.0 : pixeles.height() * 0.75;
    QTextImageFormat f;
    // A unique name serves as the resource URL.
    f.setName(QStringLiteral("rtf-imagen-%1.%2").arg(++imagenes_).arg(QString::fromLatin1(imagenTipo_)));
    if (ancho > 0 && alto > 0) {
        f.setWidth(ancho);
        f.setHeight(alto);
    }
    QVariant recurso = datos;
    if (meta) {
        // Metafiles are shown as a framed box and written back unchanged.
        recurso = Imagen_Sustituta(QSize(qBound(8, int(ancho), 1000), qBound(8, int(alto), 1000)));
        // The metafile's bytes, type and size travel with the format.
        f.setProperty(PropMetaArchivo, datos);
        f.setProperty(PropTipoMetaArchivo, QString::fromLatin1(imagenTipo_));
        f.setProperty(PropTamanoMetaArchivo, QSize(picw_, pich_));
    }
    // The resource goes to the document being written, body or header.
    salida_->doc->addResource(QTextDocument::ImageResource, QUrl(f.name()), recurso);
    return f;
}

// A linked picture: the file when it can be read here, a placeholder otherwise.
QTextImageFormat TLector::Formato_Vinculo(const QString &ruta, QSizeF tamano)
{
    // Each file is read once, however often the document links to it.
    auto vinculada = vinculos_.find(ruta);
    // Links are cached by path, so each file is read once.
    if (vinculada == vinculos_.end())
        vinculada = vinculos_.insert(ruta, Imagen_Vinculada(ruta));
    const QImage imagen = *vinculada;
    QTextImageFormat f;
    f.setName(QStringLiteral("rtf-vinculo-%1").arg(++imagenes_));
    // With no size given, the picture's pixels × 0.75: the 96-pixel placeholder shows at 72 pt.
    if (tamano.isEmpty())
        tamano = QSizeF(imagen.size()) * 0.75;
    f.setWidth(tamano.width());
    f.setHeight(tamano.height());
    // The path is kept on the format.
    f.setProperty(PropVinculoImagen, ruta);
    salida_->doc->addResource(QTextDocument::ImageResource, QUrl(f.name()), imagen);
    return f;
}

void TLector::Insertar_Imagen(const QTextImageFormat &f, QTextFrameFormat::Position posicion)
{
    Preparar_Texto(G().enTabla);
    // Inline pictures use the plain overload, floating ones the one with a position.
    if (posicion == QTextFrameFormat::InFlow)
        salida_->cursor.insertImage(f);
    else
        salida_->cursor.insertImage(f, posicion);
    salida_->finPorParrafo = false;
}

void TLector::Palabra_Forma(const QByteArray &p, int n)
{
    static const QHash<QByteArray, int TFormaRtf::*> lados = {{"shpleft", &TFormaRtf::izquierda},
                                                              {"shpright", &TFormaRtf::derecha},
                                                              {"shptop", &TFormaRtf::arriba},
                                                              {"shpbottom", &TFormaRtf::abajo}};
    // The shape's box edges, clamped to twips.
    if (const auto l = lados.constFind(p); l != lados.cend())
        forma_.*(*l) = Twips(n);
}

void TLector::Propiedad_Forma(const QString &valor)
{
    if (nombreForma_ == u"posh")
        forma_.posh = valor.toInt();
    else if (nombreForma_ == u"pibName")
        forma_.vinculo = valor;
}

// A picture shape floats beside its paragraph, at the side its place gives;
// other shapes leave only what their result showed.
void TLector::Cerrar_Forma()
{
    // The shape state is cleared first, so a dropped shape leaves nothing for the next one.
    TFormaRtf forma = std::exchange(forma_, TFormaRtf());
    // The parent group must be body text.
    if (pila_.empty() || G().destino != TDestino::Texto)
        return;
    // A linked file stands in when the shape has no picture of its own.
    if (!forma.imagen && !forma.vinculo.isEmpty())
        forma.imagen = Formato_Vinculo(forma.vinculo);
    if (!forma.imagen)
        return;
    // The box's size overrides the picture's own.
    const int ancho = forma.derecha - forma.izquierda, alto = forma.abajo - forma.arriba;
    if (ancho > 0 && alto > 0) {
        forma.imagen->setWidth(Puntos(ancho));
        forma.imagen->setHeight(Puntos(alto));
    }
    // Text width from the page setup read so far.
    const int columna = props_.anchoPagina - props_.margenIzquierdo - props_.margenDerecho - props_.medianil;
    // posh 3 floats right; posh 0 floats right when the box's centre lies past the column's:
    // margins of 1800 on a 12240 page give 8640, and a box at 6000 that is 2000 wide has its
    // centre at 7000, past 4320.
    const bool derecha = forma.posh == 3 || (forma.posh == 0 && forma.izquierda + qMax(0, ancho) / 2 > columna / 2);
    Insertar_Imagen(*forma.imagen, derecha ? QTextFrameFormat::FloatRight : QTextFrameFormat::FloatLeft);
}

// Opens or ends the table as the text needs; `aCelda` moves the cursor into the current cell.
void TLector::Preparar_Texto(bool enTabla, bool aCelda)
{
    TSalida &s = *salida_;
    // Text outside a table ends any open table.
    if (!enTabla) {
        Terminar_Tabla();
        return;
    }
    if (!s.tabla) {
        // A table follows the paragraph before it; the empty block opened by
        // that paragraph's \par gives way to it.
        const QTextBlock previo = s.cursor.block().previous();
        // When the cursor sits in an empty block after a paragraph outside any table, that block
        // is removed and the table starts right after the paragraph.
        if (s.cursor.block().length() == 1 && previo.isValid() && !QTextCursor(previo).currentTable()
            && s.cursor.currentTable() == nullptr)
            s.cursor.deletePreviousChar();
        s.tabla = std::make_unique<TTablaRtf>(s.cursor);
    }
    if (!s.tabla->Fila_Abierta()) {
        // A row opens with the current row definition, and its cells count towards both limits.
        const int columnas = s.tabla->Abrir_Fila(filaDef_);
        celdas_ += columnas;
        // The per-table limit is estimated as rows × this row's columns.
        if (celdas_ > kCeldasMaximas || s.tabla->Filas() * columnas > kCeldasPorTabla)
            Parar(QStringLiteral("The RTF document has too many table cells"));
    }
    if (aCelda)
        s.cursor = s.tabla->Cursor_Celda();
}

void TLector::Terminar_Tabla()
{
    TSalida &s = *salida_;
    if (!s.tabla)
        return;
    // The cursor goes back to the text after the table.
    s.cursor = s.tabla->Terminar();
    s.tabla.reset();
    s.finPorParrafo = false;
}

void TLector::Aplicar_Formato_Parrafo()
{
    const TEstadoGrupo &g = G();
    // Replaces the block's format whole, with line spacing added.
    QTextBlockFormat f = Con_Interlineado(g);
    // A pending page break becomes this paragraph's break-before.
    if (std::exchange(saltoPendiente_, false))
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    salida_->cursor.setBlockFormat(f);
    Asignar_Lista();
}

void TLector::Asignar_Lista()
{
    TSalida &s = *salida_;
    const TNumeracion n = G().numeracion;
    // A paragraph without numbering stays out of any list.
    if (n.estilo == QTextListFormat::ListStyleUndefined)
        return;
    QTextListFormat f;
    f.setIndent(n.nivel + 1);
    if (n.ls > 0) {
        // Outline lists restart each level under its parent item.
        const TNivelLista nivel = listasDef_.value(sustituciones_.value(n.ls, n.ls)).value(n.nivel);
        // The list is created once per \ls and level; later paragraphs simply join it.
        QTextList *&lista = s.listas[{n.ls, n.nivel}];
        if (lista) {
            lista->add(s.cursor.block());
            return;
        }
        f.setStyle(nivel.estilo);
        if (nivel.inicio != 1)
            f.setProperty(PropInicioLista, nivel.inicio);
        // The outline group number is the \ls, so each list forms its own outline.
        if (Es_Esquema(listasDef_.value(sustituciones_.value(n.ls, n.ls))))
            f.setProperty(PropGrupoEsquema, n.ls);
        // When a level shows the numbers above, no prefix is set here, because Numerar_Esquema
        // writes it from the counters.
        if (nivel.conTexto) {
            f.setNumberSuffix(nivel.sufijo);
            if (nivel.previos)
                f.setProperty(PropNivelesPrevios, true);
            else if (!nivel.prefijo.isEmpty())
                f.setNumberPrefix(nivel.prefijo);
        }
        lista = s.cursor.createList(f);
        return;
    }
    const QTextBlock previo = s.cursor.block().previous();
    // A \pn list continues only into the next paragraph and only with equal numbering; otherwise a
    // new list starts at its own number.
    if (s.listaPn && s.numeracionPn == n && previo.isValid() && previo.textList() == s.listaPn) {
        s.listaPn->add(s.cursor.block());
        return;
    }
    f.setStyle(n.estilo);
    if (n.inicio != 1)
        f.setProperty(PropInicioLista, n.inicio);
    s.listaPn = s.cursor.createList(f);
    s.numeracionPn = n;
}

void TLector::Fin_Parrafo()
{
    // The ending paragraph gets its format and list before the new block opens.
    Preparar_Texto(G().enTabla);
    Aplicar_Formato_Parrafo();
    // The new block takes the default block format and the group's character format.
    salida_->cursor.insertBlock(QTextBlockFormat(), G().caracter);
    salida_->finPorParrafo = true;
}

void TLector::Salto(bool seccion)
{
    TSalida &s = *salida_;
    Terminar_Tabla();
    // Ends the current paragraph unless the cursor sits in an empty block that \par just opened,
    // so "\par\page" makes no extra empty paragraph.
    if (s.cursor.block().length() > 1 || !s.finPorParrafo)
        Fin_Parrafo();
    // A section break in the body records where the new section starts; a page break, or a section
    // break in a header, marks the next paragraph instead.
    if (seccion && salida_ == &cuerpo_)
        props_.bloquesSeccion.append(s.cursor.blockNumber());
    else
        saltoPendiente_ = true;
}

void TLector::Abrir_Cabecera(TMarca marca)
{
    bool &leida = marca == TMarca::Cabecera ? cabeceraLeida_ : pieLeido_;
    // A second header or footer, or one nested in another, is skipped.
    if (leida || cabecera_) {
        G().destino = TDestino::Saltar;
        return;
    }
    leida = true;
    G().marca = marca;
    // A separate document with the body's default font.
    docCabecera_ = std::make_unique<QTextDocument>();
    docCabecera_->setDefaultFont(cuerpo_.doc->defaultFont());
    cabecera_ = std::make_unique<TSalida>();
    cabecera_->doc = docCabecera_.get();
    cabecera_->cursor = QTextCursor(docCabecera_.get());
    salida_ = cabecera_.get();
}

void TLector::Cerrar_Cabecera(TMarca marca)
{
    if (!cabecera_)
        return;
    // The header is finished and numbered, and its HTML is stored before output returns to the
    // body.
    Terminar_Salida();
    Numerar_Esquema(*docCabecera_);
    (marca == TMarca::Cabecera ? props_.cabeceraHtml : props_.pieHtml) = docCabecera_->toHtml();
    salida_ = &cuerpo_;
    cabecera_.reset();
    docCabecera_.reset();
}

// The last paragraph gets its format; the empty block a closing \par opens is dropped.
void TLector::Terminar_Salida()
{
    TSalida &s = *salida_;
    Volcar();
    // The last paragraph gets its format only if it has text.
    if (s.cursor.block().length() > 1)
        Aplicar_Formato_Parrafo();
    Terminar_Tabla();
    const QTextBlock previo = s.cursor.block().previous();
    // The empty block that the closing \par opened is dropped, unless removing it would join two
    // different table contexts.
    if (s.finPorParrafo && s.cursor.block().length() == 1 && previo.isValid()
        && QTextCursor(previo).currentTable() == s.cursor.currentTable())
        s.cursor.deletePreviousChar();
}
}

// The message goes to `error` when given; on false the document may still hold what was read.
bool Leer_Rtf(QByteArrayView rtf, QTextDocument &doc, TPropiedadesDocRtf &props, QString *error)
{
    QString texto;
    const bool ok = TLector(rtf, doc, props).Leer(texto);
    if (error)
        *error = texto;
    return ok;
}

bool Es_Rtf(QByteArrayView datos)
{
    // Only the opening, after leading whitespace, is checked.
    return datos.trimmed().startsWith("{\\rtf");
}
