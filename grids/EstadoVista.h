#pragma once

#include <QList>
#include <QSettings>
#include <QString>
#include <QVariant>

// What a grid view shows of its dataset: its columns with their order,
// sorting and grouping, the filter conditions, the footer summaries and the
// view options. Layouts store and restore exactly this.

enum class TipoSumario { Cuenta, Suma, Minimo, Maximo, Media };

struct TColumnaVista {
    QString campo;  // field name
    QString titulo; // caption
    bool visible = true;
    int ancho = 100;
    int alineacion = 0;     // Qt::Alignment of the cells, 0 = by the field's kind
    int alineacionPie = 0;  // of the footer cell
    int orden = 0;          // 0 none, 1 ascending, 2 descending
    int prioridadOrden = -1; // place among the sorted columns
    int indiceGrupo = -1;    // place among the grouped columns
    int tag = 0;             // 1: incremental-search column
    bool ordenable = true;
    bool filtrable = true;
};

struct TSumario {
    QString campo;
    TipoSumario tipo = TipoSumario::Cuenta;
    QVariant valor; // computed total
};

// One group row of a grouping level: its value, its record count and the
// view's summaries over its rows (by summary index; null when not computed).
struct TGrupoVista {
    QVariant valor;
    int cuenta = 0;
    QVariantList totales;
};

// What the chart level draws: the category column, the summed column (empty
// counts records) and the kind (bars, line, pie).
struct TGraficoVista {
    QString categoria;
    QString valor;
    int tipo = 0;
};

// One condition of the view's filter: field, operator ("=", "<>", "<", "<=",
// ">", ">=", "like") and value; the conditions are joined by "and" or by "or".
struct TCondicionFiltro {
    QString campo;
    QString operador = QStringLiteral("=");
    QVariant valor;
};

struct TOpcionesVista {
    bool indicador = true;
    bool cabecera = true;
    bool pie = true;
    bool navegador = true;
    bool cajaGrupos = false;
    int lineas = 3; // grid lines: 0 none, 1 horizontal, 2 vertical, 3 both
    bool filasAlternas = true;
    bool anchoAutomatico = true;
    bool ocultarAgrupadas = false;
    bool gruposExpandidos = false;
    bool sumariosNoVacios = false;
    bool filtroColumnas = true;
    bool seleccionCeldas = false;
    bool puntosSuspensivos = false;
    bool pistas = true;
    int barraFiltro = 2;       // filter bar: 0 never, 1 always, 2 while there is a filter
    int pieGrupos = 2;         // group footers: 0 never, 1 always, 2 of expanded groups
    int lineasNotas = -1;      // notes preview band: -1 none, 0 whole text, else at most this many lines
    bool alturaAutomatica = true; // row height follows the cells' text
    int lineasCelda = 10;      // most text lines of an automatic row height, 0 no limit
    bool cabeceraAutomatica = false;
    bool titulosBandas = true;
    bool invertirSeleccion = false;
    bool ocultarVacios = true; // card views: rows without a value hidden
};

struct TEstadoVista {
    QList<TColumnaVista> columnas; // in display order
    QList<TCondicionFiltro> filtro;
    bool filtroActivo = true;
    bool filtroO = false;   // conditions joined by "or" instead of "and"
    QString campoNotas;     // field of the notes preview band
    QList<TSumario> sumarios;
    TOpcionesVista opciones;
    int nivelActivo = 0;    // level (tab) of the grid shown
    TGraficoVista grafico;

    int Indice(const QString &campo) const; // -1 when absent, case-insensitive
    TColumnaVista *Columna(const QString &campo);
    const TColumnaVista *Columna(const QString &campo) const;
    // Sorted columns in sort order; grouped columns in group order.
    QList<const TColumnaVista *> Ordenadas() const;
    QList<const TColumnaVista *> Agrupadas() const;

    // Sorting by one column: alone, or added to the sorted columns (or its
    // direction changed there).
    void Ordenar(const QString &campo, int orden, bool anadir);
    void Quitar_Orden();
    void Agrupar(const QString &campo, int posicion = -1);
    void Desagrupar(const QString &campo);

    // The state in an INI file and back. Leer rebinds the columns it finds by
    // field name, in the stored order; columns the file does not name keep
    // their place after them. False when the file holds no layout.
    void Escribir(QSettings &ini) const;
    bool Leer(QSettings &ini);
};
