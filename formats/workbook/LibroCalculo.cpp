/*
 * Keeps a workbook's sheets and its shared style list. Every edit goes through Poner_Celda (one
 * cell) or Cambio_Estructura (a snapshot of all sheets), and each is recorded as a step of the
 * open undo action. Iniciar_Accion and Terminar_Accion nest by a counter, so only the outermost
 * pair closes an action. Closing pushes the action on the undo stack, clears redo, recalculates
 * what changed and calls Al_Cambiar. Changed cells collect in cambiadas_ and structural changes
 * set estructuraCambiada_; these two choose between a partial and a full recalculation. Inserting
 * or deleting lines moves cells, sizes, hidden lines, frozen splits, merges, print areas and
 * formula references together.
 */
#include "formats/workbook/LibroCalculo.h"

#include "formats/workbook/Recalculo.h"

#include <algorithm>

namespace {

// The frozen split (the first line that scrolls) after lines inserted
// (cuantos > 0) or deleted (cuantos < 0) from `desde`: lines added or removed
// above it move it.
int Mover_Division(int division, int desde, int cuantos)
{
    if (desde >= division)
        return division;
    if (cuantos > 0)
        return division + cuantos;
    return division - (std::min(division, desde - cuantos) - desde);
}
// Rebuilds a map whose keys are line numbers after lines moved.
template <typename Mapa> Mapa Mover_Claves(const Mapa &m, const TCambioLineas &c)
{
    Mapa r;
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        // Each key is moved by Mover_Posicion. Entries it rejects (returns false) are dropped, and
        // the rest are stored under their new key.
        int p = it.key();
        if (Mover_Posicion(p, c))
            r.insert(p, it.value());
    }
    return r;
}

// Same as Mover_Claves, for a set of line numbers.
QSet<int> Mover_Conjunto(const QSet<int> &s, const TCambioLineas &c)
{
    QSet<int> r;
    for (int p : s)
        if (Mover_Posicion(p, c))
            r.insert(p);
    return r;
}

// A range after lines moved; nullopt when all its lines went.
std::optional<TRango> Mover_Rango(TRango r, const TCambioLineas &c)
{
    // p1 and p2 are references into r on the axis that moves; o1 and o2 are the other axis,
    // checked against the band.
    int &p1 = c.filas ? r.fila1 : r.col1;
    int &p2 = c.filas ? r.fila2 : r.col2;
    const int o1 = c.filas ? r.col1 : r.fila1, o2 = c.filas ? r.col2 : r.fila2;
    // A range that is not wholly inside the band on the other axis is returned unchanged.
    if (o1 < c.bandaDesde || o2 > c.bandaHasta)
        return r;
    bool ok1 = Mover_Posicion(p1, c), ok2 = Mover_Posicion(p2, c);
    // An end that Mover_Posicion rejects is pulled to the gap: the start to c.desde, the end to
    // c.desde - 1. With both ends rejected the start then passes the end and the range is gone;
    // rows 3..4 with the gap at 3 become 3..2.
    if (!ok1)
        p1 = c.desde;
    if (!ok2)
        p2 = c.desde - 1;
    if ((!ok1 || !ok2) && p1 > p2)
        return std::nullopt;
    return r;
}

bool Nombre_Hoja_Valido(const QString &n)
{
    static const QString prohibidos = QStringLiteral("[]:*?/\\");
    // Names that are blank after trimming, longer than 31 characters or holding any character of
    // prohibidos are refused.
    if (n.trimmed().isEmpty() || n.size() > 31)
        return false;
    for (QChar c : n)
        if (prohibidos.contains(c))
            return false;
    return true;
}
}

TLibroCalculo::TLibroCalculo()
{
    // Starts as one empty sheet named Sheet1 with only style 0.
    Vaciar();
}

void TLibroCalculo::Cargar(QList<THojaCalculo> hojas, QList<TEstiloCelda> estilos)
{
    // Cargar leaves at least one sheet and at least one style, so index 0, the style of positions
    // without a cell, is valid.
    if (hojas.isEmpty()) {
        hojas.append(THojaCalculo{});
        hojas[0].nombre = QStringLiteral("Sheet1");
    }
    if (estilos.isEmpty())
        estilos.append(TEstiloCelda{});
    hojas_ = std::move(hojas);
    estilos_ = std::move(estilos);
    // The lookup is rebuilt from the new list. With duplicate styles the later index wins, since
    // QHash::insert replaces.
    indiceEstilos_.clear();
    for (int i = 0; i < estilos_.size(); ++i)
        indiceEstilos_.insert(estilos_[i], i);
    // Old steps refer to the replaced sheets, so the history is dropped.
    Limpiar_Historial();
}

void TLibroCalculo::Vaciar(const QString &nombreHoja)
{
    THojaCalculo h;
    h.nombre = nombreHoja;
    // Goes through Cargar, so it also clears the undo history.
    Cargar({h}, {TEstiloCelda{}});
}

int TLibroCalculo::Indice_Hoja(const QString &nombre) const
{
    // Returns the first case-insensitive match, or -1 when none matches.
    for (int i = 0; i < hojas_.size(); ++i)
        if (hojas_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TEstiloCelda &TLibroCalculo::Estilo_Celda(int hoja, int fila, int col) const
{
    const TCelda *c = hojas_.at(hoja).Celda(fila, col);
    // Positions without a cell use style 0.
    return estilos_.at(c ? c->estilo : 0);
}

int TLibroCalculo::Indice_Estilo(const TEstiloCelda &e)
{
    // Equal styles share one index. In this file styles are only appended, so indexes held by
    // cells keep pointing at the same style.
    const auto it = indiceEstilos_.constFind(e);
    if (it != indiceEstilos_.cend())
        return it.value();
    estilos_.append(e);
    indiceEstilos_.insert(e, int(estilos_.size() - 1));
    return int(estilos_.size() - 1);
}

TValorCelda TLibroCalculo::Valor(int hoja, int fila, int col) const
{
    const TCelda *c = hojas_.at(hoja).Celda(fila, col);
    return c ? c->valor : TValorCelda{};
}

bool TLibroCalculo::Establecer_Entrada(int hoja, int fila, int col, const QString &texto, QString *error)
{
    // A lone "=" is not a formula and is handled as data below.
    if (texto.startsWith(u'=') && texto.size() > 1)
        return Establecer_Formula(hoja, fila, col, texto.mid(1), error);
    bool esNumero = false;
    // Numbers are read from the trimmed text, while the empty, Boolean and error checks use the
    // text as typed; " 12 " is a number but " TRUE" is not a Boolean.
    const double n = texto.trimmed().toDouble(&esNumero);
    TErrorCelda e;
    // Both Boolean words pass the same check, so the length tells them apart: 4 for TRUE, 5 for
    // FALSE.
    if (texto.isEmpty())
        Establecer_Valor(hoja, fila, col, {});
    else if (esNumero)
        Establecer_Valor(hoja, fila, col, TValorCelda::Numero(n));
    else if (texto.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
             || texto.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        Establecer_Valor(hoja, fila, col, TValorCelda::Logico(texto.size() == 4));
    else if (Error_De_Texto(texto, e))
        Establecer_Valor(hoja, fila, col, TValorCelda::Error(e));
    else
        Establecer_Valor(hoja, fila, col, TValorCelda::Texto(texto));
    // Only the formula path can fail.
    return true;
}

void TLibroCalculo::Establecer_Valor(int hoja, int fila, int col, const TValorCelda &v)
{
    const quint32 k = Clave_Celda(fila, col);
    const TCelda *actual = hojas_.at(hoja).Celda(fila, col);
    // The new cell drops any formula but keeps the old style.
    TCelda c;
    c.valor = v;
    c.estilo = actual ? actual->estilo : 0;
    // Called alone this is its own Typing action; inside an open action it joins that one.
    Iniciar_Accion(QStringLiteral("Typing"));
    // A cell left empty with the default style is removed, so the map stores only cells that carry
    // something.
    Poner_Celda(hoja, k, v.Es_Vacio() && c.estilo == 0 ? std::nullopt : std::optional<TCelda>(c));
    Terminar_Accion();
}

bool TLibroCalculo::Establecer_Formula(int hoja, int fila, int col, const QString &formula, QString *error)
{
    auto arbol = std::make_shared<TNodoFormula>();
    // Parsing comes first, so a formula that does not parse changes nothing and records no step.
    if (!Analizar_Formula(formula, *arbol, error))
        return false;
    const TCelda *actual = hojas_.at(hoja).Celda(fila, col);
    TCelda c;
    // The value is not set here. The recalculation that Terminar_Accion runs, when recalculation
    // is automatic, fills it in.
    c.formula = std::move(arbol);
    c.estilo = actual ? actual->estilo : 0;
    Iniciar_Accion(QStringLiteral("Typing"));
    Poner_Celda(hoja, Clave_Celda(fila, col), c);
    Terminar_Accion();
    return true;
}

void TLibroCalculo::Borrar(int hoja, const TRango &r)
{
    Iniciar_Accion(QStringLiteral("Clear"));
    const auto &celdas = hojas_.at(hoja).celdas;
    QList<quint32> claves;
    // Keys are gathered first because Poner_Celda changes the map being walked. The walk starts at
    // row fila1 and stops at the first key past row fila2, which relies on keys sorting by row
    // first. Whole cells, styles included, are removed.
    for (auto it = celdas.lowerBound(Clave_Celda(r.fila1, 0)); it != celdas.cend() && Fila_Clave(it.key()) <= r.fila2; ++it)
        if (r.Contiene(Fila_Clave(it.key()), Columna_Clave(it.key())))
            claves.append(it.key());
    for (quint32 k : claves)
        Poner_Celda(hoja, k, std::nullopt);
    Terminar_Accion();
}

void TLibroCalculo::Cambiar_Estilo(int hoja, const TRango &r, const std::function<void(TEstiloCelda &)> &cambio)
{
    Iniciar_Accion(QStringLiteral("Format change"));
    // Every position in the range is visited, with or without a cell. The callback edits a copy of
    // the current style, and Indice_Estilo interns the result.
    for (int f = r.fila1; f <= r.fila2; ++f)
        for (int c = r.col1; c <= r.col2; ++c) {
            const TCelda *actual = hojas_.at(hoja).Celda(f, c);
            TCelda nueva = actual ? *actual : TCelda{};
            TEstiloCelda e = estilos_.at(nueva.estilo);
            cambio(e);
            nueva.estilo = Indice_Estilo(e);
            // A position without a cell always gets one. An existing cell is written only when its
            // style index changed, so unchanged cells add no step.
            if (!actual || nueva.estilo != actual->estilo)
                Poner_Celda(hoja, Clave_Celda(f, c), nueva);
        }
    Terminar_Accion();
}

void TLibroCalculo::Copiar_Celda(int hoja, int filaOrigen, int colOrigen, int filaDestino, int colDestino)
{
    const TCelda *origen = hojas_.at(hoja).Celda(filaOrigen, colOrigen);
    // An empty source clears the target.
    std::optional<TCelda> nueva;
    if (origen) {
        nueva = *origen;
        // Cell copies share the formula tree, so it is cloned before Trasladar_Formula moves it;
        // editing it in place would also change the source. From (2,1) to (5,3) references move by
        // 3 rows and 2 columns.
        if (origen->formula) {
            auto f = std::make_shared<TNodoFormula>(*origen->formula);
            Trasladar_Formula(*f, filaDestino - filaOrigen, colDestino - colOrigen);
            nueva->formula = std::move(f);
        }
    }
    Iniciar_Accion(QStringLiteral("Fill"));
    Poner_Celda(hoja, Clave_Celda(filaDestino, colDestino), nueva);
    Terminar_Accion();
}

void TLibroCalculo::Combinar(int hoja, const TRango &r)
{
    Cambio_Estructura(QStringLiteral("Merge cells"), [&] {
        auto &l = hojas_[hoja].combinadas;
        // Any merge overlapping r is removed first, so r never overlaps an older merge; a one-cell
        // r only unmerges.
        l.removeIf([&](const TRango &m) { return m.Solapa(r); });
        if (!r.Es_Celda())
            l.append(r);
    });
}

void TLibroCalculo::Separar(int hoja, const TRango &r)
{
    Cambio_Estructura(QStringLiteral("Split cells"),
                      [&] { hojas_[hoja].combinadas.removeIf([&](const TRango &m) { return m.Solapa(r); }); });
}

void TLibroCalculo::Establecer_Ancho(int hoja, int col, int ancho256)
{
    Cambio_Estructura(QStringLiteral("Column width"), [&] { hojas_[hoja].anchos.insert(col, ancho256); });
}

void TLibroCalculo::Establecer_Alto(int hoja, int fila, int altoTwips)
{
    Cambio_Estructura(QStringLiteral("Row height"), [&] { hojas_[hoja].altos.insert(fila, altoTwips); });
}

void TLibroCalculo::Establecer_Defectos(int hoja, int anchoCaracteres, int altoTwips)
{
    Cambio_Estructura(QStringLiteral("Default sizes"), [&] {
        hojas_[hoja].anchoDefecto = anchoCaracteres;
        hojas_[hoja].altoDefecto = altoTwips;
    });
}

void TLibroCalculo::Ocultar_Columnas(int hoja, int desde, int hasta, bool ocultar)
{
    Cambio_Estructura(ocultar ? QStringLiteral("Hide columns") : QStringLiteral("Unhide columns"), [&] {
        // The void casts give both branches of the conditional one type, since insert and remove
        // return different types.
        for (int c = desde; c <= hasta; ++c)
            ocultar ? void(hojas_[hoja].columnasOcultas.insert(c)) : void(hojas_[hoja].columnasOcultas.remove(c));
    });
}

void TLibroCalculo::Ocultar_Filas(int hoja, int desde, int hasta, bool ocultar)
{
    Cambio_Estructura(ocultar ? QStringLiteral("Hide rows") : QStringLiteral("Unhide rows"), [&] {
        for (int f = desde; f <= hasta; ++f)
            ocultar ? void(hojas_[hoja].filasOcultas.insert(f)) : void(hojas_[hoja].filasOcultas.remove(f));
    });
}

void TLibroCalculo::Establecer_Area_Impresion(int hoja, const std::optional<TRango> &r)
{
    Cambio_Estructura(QStringLiteral("Print area"), [&] { hojas_[hoja].areaImpresion = r; });
}

void TLibroCalculo::Inmovilizar(int hoja, int filas, int columnas)
{
    Cambio_Estructura(QStringLiteral("Freeze panes"), [&] {
        // The counts are clamped, so negatives become 0 and at least one line still scrolls.
        hojas_[hoja].filasFijas = std::clamp(filas, 0, kMaxFilas - 1);
        hojas_[hoja].columnasFijas = std::clamp(columnas, 0, kMaxColumnas - 1);
    });
}

void TLibroCalculo::Cambiar_Lineas(int hoja, bool filas, int desde, int cuantos)
{
    TCambioLineas c;
    c.hoja = hojas_.at(hoja).nombre;
    c.filas = filas;
    c.desde = desde;
    c.cuantos = cuantos;
    // bandaHasta covers the whole other axis, so every line of the sheet takes part.
    c.bandaHasta = filas ? kMaxColumnas - 1 : kMaxFilas - 1;
    const QString desc = cuantos > 0 ? (filas ? QStringLiteral("Insert rows") : QStringLiteral("Insert columns"))
                                     : (filas ? QStringLiteral("Delete rows") : QStringLiteral("Delete columns"));
    // The outer action makes the layout step and the cell shift below undo as one.
    Iniciar_Accion(desc);
    Cambio_Estructura(desc, [&] {
        THojaCalculo &h = hojas_[hoja];
        if (filas) {
            h.altos = Mover_Claves(h.altos, c);
            h.filasOcultas = Mover_Conjunto(h.filasOcultas, c);
            h.filasFijas = Mover_Division(h.filasFijas, desde, cuantos);
        } else {
            h.anchos = Mover_Claves(h.anchos, c);
            h.columnasOcultas = Mover_Conjunto(h.columnasOcultas, c);
            h.columnasFijas = Mover_Division(h.columnasFijas, desde, cuantos);
        }
    });
    // The changed lines form a range across the whole sheet. Inserting 3 rows at 10 passes rows
    // 10..12 by columns 0..kMaxColumnas-1, and the sign of cuantos chooses insert or delete.
    Desplazar_Celdas(hoja, filas ? TRango{desde, 0, desde + std::abs(cuantos) - 1, kMaxColumnas - 1}
                                 : TRango{0, desde, kMaxFilas - 1, desde + std::abs(cuantos) - 1},
                     filas, cuantos > 0);
    Terminar_Accion();
}

void TLibroCalculo::Desplazar_Celdas(int hoja, const TRango &r, bool haciaAbajo, bool insertar)
{
    TCambioLineas c;
    c.hoja = hojas_.at(hoja).nombre;
    // haciaAbajo picks the axis that moves, rows when true and columns otherwise; the band is the
    // span of r on the other axis.
    c.filas = haciaAbajo;
    c.desde = haciaAbajo ? r.fila1 : r.col1;
    const int n = haciaAbajo ? r.fila2 - r.fila1 + 1 : r.col2 - r.col1 + 1;
    // n is the length of r on the moving axis; the sign tells insertion from deletion.
    c.cuantos = insertar ? n : -n;
    c.bandaDesde = haciaAbajo ? r.col1 : r.fila1;
    c.bandaHasta = haciaAbajo ? r.col2 : r.fila2;
    Cambio_Estructura(insertar ? QStringLiteral("Insert cells") : QStringLiteral("Delete cells"), [&] {
        THojaCalculo &h = hojas_[hoja];
        QMap<quint32, TCelda> movidas;
        for (auto it = h.celdas.cbegin(); it != h.celdas.cend(); ++it) {
            int f = Fila_Clave(it.key()), col = Columna_Clave(it.key());
            const int otro = haciaAbajo ? col : f;
            // Cells inside the band are moved by Mover_Posicion, which updates f or col through
            // the conditional (both are lvalues). They are dropped when it returns false. Cells
            // outside the band keep their key.
            if (otro >= c.bandaDesde && otro <= c.bandaHasta && !Mover_Posicion(haciaAbajo ? f : col, c))
                continue;
            movidas.insert(Clave_Celda(f, col), it.value());
        }
        // The map is rebuilt rather than edited, because moved keys can collide with keys not yet
        // visited.
        h.celdas = movidas;
        QList<TRango> combinadas;
        // Merges that vanished or shrank to one cell are dropped.
        for (const TRango &m : std::as_const(h.combinadas))
            if (auto nuevo = Mover_Rango(m, c); nuevo && !nuevo->Es_Celda())
                combinadas.append(*nuevo);
        h.combinadas = combinadas;
        // A print area whose lines all went becomes nullopt.
        if (h.areaImpresion)
            h.areaImpresion = Mover_Rango(*h.areaImpresion, c);
        for (auto &otra : hojas_)
            for (auto it = otra.celdas.begin(); it != otra.celdas.end(); ++it) {
                if (!it->formula)
                    continue;
                // Formulas of every sheet are checked, since any of them may refer to this sheet.
                // The tree is copied first because the hojasAntes snapshot shares the same trees,
                // and editing one in place would change the undo state. The copy is kept only when
                // Desplazar_Referencias reports a change.
                auto f = std::make_shared<TNodoFormula>(*it->formula);
                if (Desplazar_Referencias(*f, otra.nombre, c))
                    it->formula = std::move(f);
            }
    });
}

int TLibroCalculo::Agregar_Hoja(const QString &nombre)
{
    QString n = nombre;
    // An invalid or taken name falls back to Sheet2, Sheet3, … until one is free. The fallback
    // starts at 2 even when Sheet1 is free.
    for (int i = 2; Indice_Hoja(n) >= 0 || !Nombre_Hoja_Valido(n); ++i)
        n = QStringLiteral("Sheet%1").arg(i);
    Cambio_Estructura(QStringLiteral("New sheet"), [&] {
        THojaCalculo h;
        h.nombre = n;
        hojas_.append(h);
    });
    // The new sheet is appended, so its index is the last.
    return int(hojas_.size() - 1);
}

void TLibroCalculo::Eliminar_Hoja(int hoja)
{
    // The only remaining sheet is never deleted.
    if (hojas_.size() <= 1)
        return;
    Cambio_Estructura(QStringLiteral("Delete sheet"), [&] { hojas_.removeAt(hoja); });
}

bool TLibroCalculo::Renombrar_Hoja(int hoja, const QString &nombre)
{
    const int otra = Indice_Hoja(nombre);
    // The sheet's own name is allowed, so a sheet can be renamed to the same name in another case.
    if (!Nombre_Hoja_Valido(nombre) || (otra >= 0 && otra != hoja))
        return false;
    const QString antes = hojas_.at(hoja).nombre;
    Cambio_Estructura(QStringLiteral("Rename sheet"), [&] {
        hojas_[hoja].nombre = nombre;
        for (auto &h : hojas_)
            for (auto it = h.celdas.begin(); it != h.celdas.end(); ++it)
                if (it->formula) {
                    auto f = std::make_shared<TNodoFormula>(*it->formula);
                    Renombrar_Hoja_Formula(*f, antes, nombre);
                    it->formula = std::move(f);
                }
    });
    return true;
}

void TLibroCalculo::Mover_Hoja(int desde, int hasta)
{
    Cambio_Estructura(QStringLiteral("Move sheet"), [&] { hojas_.move(desde, hasta); });
}

void TLibroCalculo::Iniciar_Accion(const QString &descripcion)
{
    // Only the outermost call opens an action; nested calls just count, and their descriptions are
    // lost.
    if (anidamiento_++ == 0)
        abierta_ = TAccion{descripcion, {}};
}

void TLibroCalculo::Terminar_Accion()
{
    // Each call pairs with an Iniciar_Accion, and only the outermost one closes the action.
    if (--anidamiento_ > 0)
        return;
    const QString desc = abierta_->descripcion;
    // An action with no steps is not recorded and does not clear redo.
    if (!abierta_->pasos.isEmpty()) {
        deshacer_.append(std::move(*abierta_));
        // Beyond limite_ the oldest actions are dropped, and a recorded action empties redo.
        while (deshacer_.size() > limite_)
            deshacer_.removeFirst();
        rehacer_.clear();
    }
    abierta_.reset();
    // Recalculation and Al_Cambiar run even when no step was recorded.
    Recalcular_Pendiente();
    if (Al_Cambiar)
        Al_Cambiar(desc);
}

QStringList TLibroCalculo::Historial_Deshacer() const
{
    return Descripciones(deshacer_);
}

QStringList TLibroCalculo::Historial_Rehacer() const
{
    return Descripciones(rehacer_);
}

QStringList TLibroCalculo::Descripciones(const QList<TAccion> &pila)
{
    QStringList l;
    // Lists the newest action first, reading from the end of the stack.
    for (auto it = pila.crbegin(); it != pila.crend(); ++it)
        l << it->descripcion;
    return l;
}

void TLibroCalculo::Deshacer()
{
    Pasar_Accion(deshacer_, rehacer_, true);
}

void TLibroCalculo::Rehacer()
{
    Pasar_Accion(rehacer_, deshacer_, false);
}

void TLibroCalculo::Pasar_Accion(QList<TAccion> &desde, QList<TAccion> &hacia, bool atras)
{
    // Does nothing while an action is open.
    if (desde.isEmpty() || anidamiento_ > 0)
        return;
    // The action moves whole to the other stack, so undo and redo alternate on the same steps.
    TAccion a = desde.takeLast();
    Aplicar(a, atras);
    hacia.append(std::move(a));
    if (Al_Cambiar)
        Al_Cambiar(hacia.last().descripcion);
}

void TLibroCalculo::Limpiar_Historial()
{
    deshacer_.clear();
    rehacer_.clear();
}

void TLibroCalculo::Recalcular()
{
    TRecalculo(hojas_).Todo();
    // A full pass covers every pending change, so the marks are cleared.
    cambiadas_.clear();
    estructuraCambiada_ = false;
}

void TLibroCalculo::Poner_Celda(int hoja, quint32 clave, const std::optional<TCelda> &celda)
{
    // Needs an open action, since the step holding the old and new cell goes into abierta_. The
    // cell's global key is marked for the next partial recalculation.
    auto &celdas = hojas_[hoja].celdas;
    TPaso p;
    p.hoja = hoja;
    p.clave = clave;
    if (const auto it = celdas.constFind(clave); it != celdas.cend())
        p.antes = it.value();
    p.despues = celda;
    if (celda)
        celdas.insert(clave, *celda);
    else
        celdas.remove(clave);
    abierta_->pasos.append(std::move(p));
    cambiadas_.insert(TRecalculo::Clave_Global(hoja, clave));
}

void TLibroCalculo::Cambio_Estructura(const QString &descripcion, const std::function<void()> &cambio)
{
    Iniciar_Accion(descripcion);
    TPaso p;
    p.estructura = true;
    // Each structural step stores the whole list of sheets before and after. The style list is not
    // included, so undo leaves added styles in place.
    p.hojasAntes = hojas_;
    cambio();
    p.hojasDespues = hojas_;
    abierta_->pasos.append(std::move(p));
    // Any structural change forces a full recalculation at Terminar_Accion.
    estructuraCambiada_ = true;
    Terminar_Accion();
}

void TLibroCalculo::Aplicar(const TAccion &a, bool atras)
{
    const qsizetype n = a.pasos.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Undo replays steps last to first with their before state, and redo replays them first to
        // last with their after state. A structural step swaps in its whole snapshot.
        const TPaso &p = a.pasos[atras ? n - 1 - i : i];
        if (p.estructura) {
            hojas_ = atras ? p.hojasAntes : p.hojasDespues;
            continue;
        }
        const auto &celda = atras ? p.antes : p.despues;
        if (celda)
            hojas_[p.hoja].celdas.insert(p.clave, *celda);
        else
            hojas_[p.hoja].celdas.remove(p.clave);
    }
    // Undo and redo recalculate the whole workbook, since the restored cells are not marked in
    // cambiadas_.
    if (automatico_)
        Recalcular();
}

void TLibroCalculo::Recalcular_Pendiente()
{
    // With automatic recalculation off, marks build up until Recalcular or a later change made
    // with it on.
    if (!automatico_)
        return;
    if (estructuraCambiada_)
        Recalcular();
    else if (!cambiadas_.isEmpty())
        TRecalculo(hojas_).Cambiadas(cambiadas_);
    cambiadas_.clear();
    estructuraCambiada_ = false;
}
