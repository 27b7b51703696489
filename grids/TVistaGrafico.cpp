/*
 * Draws an aggregate chart over the grid view's rows. The selectors list the view's columns, and
 * Poner_Serie checks a choice and writes it into the view state. Refrescar runs a grouping query
 * over the view's statement through the dataset's session whenever totals or data are rebuilt.
 * Dibujar then builds a whole new QChart from the collected category and value pairs and swaps it
 * into the chart view; restoring state replays the stored series.
 */
#include "grids/TVistaGrafico.h"

#include "core/ReporteErrores.h"
#include "engine/Campo.h"
#include "engine/Dataset.h"
#include "engine/Sesion.h"
#include "grids/ConsultaVista.h"
#include "grids/tInfocxGrid.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QPieSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

bool Numerico(const Campo &c)
{
    // Only these four field kinds may be summed.
    return c.Tipo() == TipoCampo::Entero || c.Tipo() == TipoCampo::Real || c.Tipo() == TipoCampo::Moneda
           || c.Tipo() == TipoCampo::AutoIncremento;
}

QString Texto_Categoria(const QVariant &v)
{
    // Null categories get their own "(none)" entry; dates group by day.
    if (v.isNull())
        return QStringLiteral("(none)");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

} // namespace

TVistaGrafico::TVistaGrafico(tInfocxGrid *info, QWidget *parent) : QWidget(parent), info_(info)
{
    setObjectName(QStringLiteral("cxGridChartView"));
    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    auto *selector = new QHBoxLayout;
    cbCategoria_ = new QComboBox(this);
    cbCategoria_->setObjectName(QStringLiteral("cbCategoria"));
    cbValor_ = new QComboBox(this);
    cbValor_->setObjectName(QStringLiteral("cbValor"));
    cbTipo_ = new QComboBox(this);
    cbTipo_->setObjectName(QStringLiteral("cbTipo"));
    // The index of these items is cast straight to TipoGrafico, so their order must follow the
    // enum's.
    cbTipo_->addItems({tr("Bars"), tr("Line"), tr("Pie")});
    for (QComboBox *c : {cbCategoria_, cbValor_, cbTipo_})
        selector->addWidget(c);
    selector->addStretch();
    grafico_ = new QChartView(new QChart, this);
    grafico_->setRenderHint(QPainter::Antialiasing);
    capas->addLayout(selector);
    capas->addWidget(grafico_, 1);
    Llenar_Selectores();
    // activated fires only on user picks, so the setCurrentIndex calls in Poner_Serie do not loop
    // back here.
    for (QComboBox *c : {cbCategoria_, cbValor_, cbTipo_})
        connect(c, &QComboBox::activated, this, [this] {
            Poner_Serie(cbCategoria_->currentData().toString(), cbValor_->currentData().toString(),
                        TipoGrafico(cbTipo_->currentIndex()));
        });
    // The chart follows the view's rows.
    connect(info_, &tInfocxGrid::Totales_Calculados, this, &TVistaGrafico::Refrescar);
    connect(info_, &tInfocxGrid::Datos_Reconstruidos, this, &TVistaGrafico::Refrescar);
    connect(info_, &tInfocxGrid::Estado_Restaurado, this, &TVistaGrafico::Aplicar_Estado);
    Aplicar_Estado();
}

// A stored series naming a column the dataset lacks is ignored.
void TVistaGrafico::Aplicar_Estado()
{
    const TGraficoVista g = info_->estado.grafico;
    // An empty category leaves the current series in place. The kind is clamped, so a stored 5
    // becomes 2.
    if (!g.categoria.isEmpty())
        Poner_Serie(g.categoria, g.valor, TipoGrafico(std::clamp(g.tipo, 0, 2)));
}

void TVistaGrafico::Llenar_Selectores()
{
    // The first value item has empty data, which Poner_Serie and Sql read as a record count.
    cbValor_->addItem(tr("Record count"), QString());
    const Dataset *ds = info_->Dataset_Vista();
    for (const TColumnaVista &col : info_->estado.columnas) {
        const Campo *c = ds ? ds->Buscar_Campo(col.campo) : nullptr;
        if (!c || c->Clase_Campo() == Campo::Clase::Calculado)
            continue;
        cbCategoria_->addItem(col.titulo, c->Nombre());
        // Any non-calculated column can be a category, but only numeric data fields can be summed.
        if (Numerico(*c) && c->Clase_Campo() == Campo::Clase::Datos)
            cbValor_->addItem(tr("Sum of %1").arg(col.titulo), c->Nombre());
    }
}

bool TVistaGrafico::Poner_Serie(const QString &categoria, const QString &valor, TipoGrafico tipo)
{
    const Dataset *ds = info_->Dataset_Vista();
    const Campo *cat = ds ? ds->Buscar_Campo(categoria) : nullptr;
    const Campo *val = valor.isEmpty() || !ds ? nullptr : ds->Buscar_Campo(valor);
    // Same rules as the selectors; on refusal the previous series, state and combos stay
    // unchanged.
    if (!cat || cat->Clase_Campo() == Campo::Clase::Calculado
        || (!valor.isEmpty() && (!val || val->Clase_Campo() != Campo::Clase::Datos || !Numerico(*val))))
        return false;
    // Names are stored as the dataset spells them, so findData matches the combo items' data.
    categoria_ = cat->Nombre();
    valor_ = val ? val->Nombre() : QString();
    tipo_ = tipo;
    // Writing the series into the state lets layouts keep it.
    info_->estado.grafico = {categoria_, valor_, int(tipo_)};
    cbCategoria_->setCurrentIndex(cbCategoria_->findData(categoria_));
    cbValor_->setCurrentIndex(cbValor_->findData(valor_));
    cbTipo_->setCurrentIndex(int(tipo_));
    Refrescar();
    return true;
}

// Field names come from the dataset's own fields, never from the user.
QString TVistaGrafico::Sql() const
{
    const Dataset *ds = info_->Dataset_Vista();
    // Needs a dataset; Refrescar calls this only after checking that one exists.
    const ConsultaVista consulta(*ds, info_->Sql_Base(), info_->estado);
    if (!consulta.Reconstruible())
        return {};
    // Example: category CITY with no value gives "select kqg.CITY, count(*) from (...) kqg group
    // by kqg.CITY order by kqg.CITY".
    const QString agregado = valor_.isEmpty() ? QStringLiteral("count(*)") : QStringLiteral("sum(kqg.%1)").arg(valor_);
    return QStringLiteral("select kqg.%1, %2 from (%3) kqg group by kqg.%1 order by kqg.%1")
        .arg(categoria_, agregado, consulta.Sql_Sin_Orden(true, {categoria_}));
}

void TVistaGrafico::Refrescar()
{
    // Cleared first, so any failure below draws an empty chart.
    valores_.clear();
    const Dataset *ds = info_->Dataset_Vista();
    if (!categoria_.isEmpty() && ds && ds->Activo()) {
        try {
            const QString sql = Sql();
            if (!sql.isEmpty())
                for (const QVariantList &fila : ds->Sesion_Dataset()->Ejecutar(sql).filas)
                    valores_.append({Texto_Categoria(fila.value(0)), fila.value(1).toDouble()});
        } catch (const std::exception &e) {
            // An empty chart, not a stopped window.
            valores_.clear();
            Registrar_Error(QString::fromUtf8(e.what()));
        }
    }
    Dibujar();
}

void TVistaGrafico::Dibujar()
{
    auto *grafico = new QChart;
    grafico->setTitle(info_->titulo);
    // Only the pie shows a legend; bars and lines label their categories on the X axis.
    grafico->legend()->setVisible(tipo_ == TipoGrafico::Tarta);
    QStringList categorias;
    for (const auto &[categoria, valor] : valores_)
        categorias << categoria;
    if (tipo_ == TipoGrafico::Tarta) {
        auto *serie = new QPieSeries;
        for (const auto &[categoria, valor] : valores_)
            serie->append(categoria, valor);
        grafico->addSeries(serie);
    } else {
        auto *ejeX = new QBarCategoryAxis;
        ejeX->append(categorias);
        auto *ejeY = new QValueAxis;
        grafico->addAxis(ejeX, Qt::AlignBottom);
        grafico->addAxis(ejeY, Qt::AlignLeft);
        QAbstractSeries *serie = nullptr;
        if (tipo_ == TipoGrafico::Barras) {
            auto *conjunto = new QBarSet(cbValor_->currentText());
            for (const auto &par : valores_)
                conjunto->append(par.second);
            auto *barras = new QBarSeries;
            barras->append(conjunto);
            serie = barras;
        } else {
            auto *linea = new QLineSeries;
            // Line points use the row index as X, which matches the positions of the category
            // axis.
            for (int i = 0; i < valores_.size(); ++i)
                linea->append(i, valores_[i].second);
            serie = linea;
        }
        grafico->addSeries(serie);
        serie->attachAxis(ejeX);
        serie->attachAxis(ejeY);
        double maximo = 0;
        for (const auto &par : valores_)
            maximo = std::max(maximo, par.second);
        // The Y axis runs from 0 to 10% above the largest value, e.g. 200 gives 220; with no
        // positive value it spans 0 to 1.
        ejeY->setRange(0, maximo > 0 ? maximo * 1.1 : 1);
    }
    QChart *antiguo = grafico_->chart();
    grafico_->setChart(grafico);
    // QChartView releases the previous chart without deleting it, so it is deleted here after the
    // swap.
    delete antiguo;
}
