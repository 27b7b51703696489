/*
 * Gives the lists of a Qt text document outline numbering. Esquema_Legal and Esquema_Defecto build
 * tables of nine level formats, and Poner_Nivel_Esquema and Nivel_Esquema copy one level into or
 * out of a list format. Aplicar_Esquema puts every list into group 1 with a table's formats.
 * Cambiar_Nivel_Esquema moves one paragraph to another level. Both end by calling Numerar_Esquema
 * inside their own edit block, so each is a single undo step. Numerar_Esquema walks the blocks in
 * document order and keeps, per group, a counter and a current list for each level, which is how
 * numbering restarts under each parent.
 */
#include "formats/rtf/EsquemaNumeracion.h"

#include "formats/rtf/PropiedadesDocRtf.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {
// Nine levels; list indent 1 to 9 maps to level 0 to 8.
constexpr int kNiveles = 9;

// The indent is clamped first, so an unset indent (0) gives level 0 and indent 12 gives level 8.
int Nivel(const QTextList *lista)
{
    return qBound(1, lista->format().indent(), kNiveles) - 1;
}

// The runs of one outline group: the list of each level under the current
// parent and the item counters.
struct TRecorrido {
    // The list that collects the current run of each level; null means the next item at that level
    // starts a new run.
    std::array<QTextList *, kNiveles> listas{};
    // Items seen at each level since the last item of a higher level.
    std::array<int, kNiveles> contadores{};
};

// Joins the counters of the levels above `nivel` with dots and adds a final dot: counters 1 and 2
// with nivel 2 give "1.2."; level 0 gives an empty prefix.
QString Prefijo(const TRecorrido &r, int nivel)
{
    QStringList numeros;
    for (int i = 0; i < nivel; ++i)
        numeros << QString::number(r.contadores[i]);
    return numeros.isEmpty() ? QString() : numeros.join(u'.') + u'.';
}
}

// Every level is decimal with "." after it and carries the numbers above, so the third level reads
// like "1.2.3.".
TTablaEsquema Esquema_Legal()
{
    TTablaEsquema t;
    for (TNivelEsquema &n : t)
        n = {QTextListFormat::ListDecimal, QStringLiteral("."), true};
    return t;
}

TTablaEsquema Esquema_Defecto()
{
    using F = QTextListFormat;
    // Roman, alpha, decimal twice over; the last three levels get no number.
    const F::Style estilos[kNiveles] = {F::ListLowerRoman, F::ListLowerAlpha, F::ListDecimal,
                                        F::ListLowerRoman, F::ListLowerAlpha, F::ListDecimal,
                                        F::ListStyleUndefined, F::ListStyleUndefined, F::ListStyleUndefined};
    TTablaEsquema t;
    for (int i = 0; i < kNiveles; ++i) {
        // Levels 0 to 2 end in ".", 3 to 5 in ")", and 6 to 8 in nothing.
        const QString sufijo = i < 3 ? QStringLiteral(".") : i < 6 ? QStringLiteral(")") : QString();
        t[i] = {estilos[i], sufijo, false};
    }
    return t;
}

// A format with no suffix property reads as ".", the struct's own default; the prefix is not read
// because Numerar_Esquema rebuilds it.
TNivelEsquema Nivel_Esquema(const QTextListFormat &f)
{
    return {f.style(), f.hasProperty(QTextFormat::ListNumberSuffix) ? f.numberSuffix() : QStringLiteral("."),
            f.boolProperty(PropNivelesPrevios)};
}

void Poner_Nivel_Esquema(QTextListFormat &f, const TNivelEsquema &nivel)
{
    f.setStyle(nivel.estilo);
    f.setNumberSuffix(nivel.sufijo);
    // Any old prefix is cleared, since it belonged to the level the list had before;
    // Numerar_Esquema writes the new one for levels that show the numbers above.
    f.setNumberPrefix(QString());
    if (nivel.previos)
        f.setProperty(PropNivelesPrevios, true);
    else
        f.clearProperty(PropNivelesPrevios);
}

void Aplicar_Esquema(QTextDocument &doc, const TTablaEsquema &tabla)
{
    QTextCursor edicion(&doc);
    edicion.beginEditBlock();
    QList<QTextList *> listas;
    // Lists are gathered first without duplicates, because one list spans many blocks and must be
    // reformatted only once.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (QTextList *l = b.textList(); l && !listas.contains(l))
            listas << l;
    }
    for (QTextList *l : listas) {
        QTextListFormat f = l->format();
        Poner_Nivel_Esquema(f, tabla[Nivel(l)]);
        // Every list joins group 1, so lists from separate groups become one outline.
        f.setProperty(PropGrupoEsquema, 1);
        l->setFormat(f);
    }
    Numerar_Esquema(doc);
    edicion.endEditBlock();
}

// `paso` is added to the current level: level 8 with paso 1 gives 9 and returns false, and so does
// a list outside any group (group 0).
bool Cambiar_Nivel_Esquema(const QTextCursor &c, int paso)
{
    QTextList *lista = c.currentList();
    const int grupo = lista ? lista->format().intProperty(PropGrupoEsquema) : 0;
    const int nivel = lista ? Nivel(lista) + paso : -1;
    if (grupo <= 0 || nivel < 0 || nivel >= kNiveles)
        return false;
    // The level as the outline has it elsewhere; else from the outline
    // table the group follows.
    QTextListFormat f = lista->format();
    // Paragraphs that show the numbers above follow the legal table; others follow the default
    // one.
    const TTablaEsquema tabla = f.boolProperty(PropNivelesPrevios) ? Esquema_Legal() : Esquema_Defecto();
    Poner_Nivel_Esquema(f, tabla[nivel]);
    // The first list of the same group already at the target level wins over the table, so the
    // paragraph matches its new siblings.
    for (QTextBlock b = c.document()->begin(); b.isValid(); b = b.next()) {
        const QTextList *otra = b.textList();
        if (otra && otra->format().intProperty(PropGrupoEsquema) == grupo && Nivel(otra) == nivel) {
            f = otra->format();
            break;
        }
    }
    // Indent 1 to 9 is level 0 to 8, as Nivel reads it.
    f.setIndent(nivel + 1);
    QTextCursor edicion(c);
    edicion.beginEditBlock();
    // The block leaves its old list and goes into a new one; Numerar_Esquema then merges it into
    // the run of its neighbours.
    lista->remove(c.block());
    edicion.createList(f);
    Numerar_Esquema(*c.document());
    edicion.endEditBlock();
    return true;
}

// The items 0, 1, 1, 0, 1 (by level) count 1, 1.1, 1.2, 2, 2.1: the second level-0 item resets the
// counter and the run of level 1, so the last item opens a new list and starts again at 1.
void Numerar_Esquema(QTextDocument &doc)
{
    QMap<int, TRecorrido> grupos;
    QSet<QTextList *> usadas;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextList *lista = b.textList();
        const int grupo = lista ? lista->format().intProperty(PropGrupoEsquema) : 0;
        if (grupo <= 0)
            continue;
        // QMap creates a zeroed TRecorrido the first time a group appears.
        TRecorrido &r = grupos[grupo];
        const int nivel = Nivel(lista);
        // Deeper counters are reset to 0, so a skipped level shows as 0 in a later prefix.
        ++r.contadores[nivel];
        for (int i = nivel + 1; i < kNiveles; ++i) {
            r.contadores[i] = 0;
            r.listas[i] = nullptr;
        }
        // Within a run the counters above stay fixed, because any item above would have ended the
        // run, so the prefix of the run's first item holds for the whole run.
        QTextListFormat f = lista->format();
        if (f.boolProperty(PropNivelesPrevios))
            f.setNumberPrefix(Prefijo(r, nivel));
        // Later items of the run move into the run's list when they are in another one.
        if (r.listas[nivel]) {
            if (lista != r.listas[nivel])
                r.listas[nivel]->add(b);
            continue;
        }
        // The run's first item: its own list when that list has not numbered
        // another run yet, a new one otherwise.
        if (usadas.contains(lista)) {
            // The list already numbers an earlier run, so this run gets a new list with the
            // computed format.
            QTextCursor c(b);
            r.listas[nivel] = c.createList(f);
        } else {
            // The format is compared first, so a document that is already numbered is not touched.
            if (lista->format() != f)
                lista->setFormat(f);
            r.listas[nivel] = lista;
        }
        // The list is marked as used so no later run, at any level, reuses it.
        usadas.insert(r.listas[nivel]);
    }
}
