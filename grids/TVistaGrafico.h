#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QChartView;
class QComboBox;
class tInfocxGrid;

enum class TipoGrafico { Barras, Lineas, Tarta };

// A chart view over the companion's dataset: one value per category of a
// column, the record count or the sum of a numeric column, read by SQL over
// the rows the view's filter leaves, drawn as bars, a line or a pie. The
// selector row above the chart picks the category, the value and the kind;
// the choice is part of the view's state, so layouts keep it.
class TVistaGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TVistaGrafico(tInfocxGrid *info, QWidget *parent = nullptr);

    tInfocxGrid *Info() const { return info_; }
    QChartView *Grafico() const { return grafico_; }
    // `valor` empty counts records. False when a field cannot be charted
    // (absent, calculated, or a value that is not a number).
    bool Poner_Serie(const QString &categoria, const QString &valor, TipoGrafico tipo);
    // Reads the values again and redraws.
    void Refrescar();
    // Draws the state's series, when it names one that can be charted.
    void Aplicar_Estado();
    const QList<QPair<QString, double>> &Valores() const { return valores_; }

private:
    void Llenar_Selectores();
    void Dibujar();
    QString Sql() const;

    tInfocxGrid *info_;
    QComboBox *cbCategoria_, *cbValor_, *cbTipo_;
    QChartView *grafico_;
    QString categoria_, valor_;
    TipoGrafico tipo_ = TipoGrafico::Barras;
    QList<QPair<QString, double>> valores_;
};
