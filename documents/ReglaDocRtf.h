#pragma once
// TReglaDocRtf: a ruler beside the word processor's text, in centimetres or
// inches at the window's zoom. The horizontal one shows the page margins and
// the current paragraph's indents; the vertical one the page's height, page
// by page, as the text scrolls.

#include <QWidget>

class QTextEdit;

class TReglaDocRtf : public QWidget {
    Q_OBJECT

public:
    TReglaDocRtf(Qt::Orientation orientacion, QTextEdit *texto, QWidget *owner = nullptr);

    // Page size and margins in twips; the zoom in per cent.
    void Poner_Pagina(int ancho, int alto, int margenIzquierdo, int margenDerecho, int margenSuperior, int margenInferior);
    void Poner_Zoom(int zoom);
    void Poner_Centimetros(bool centimetros);
    bool Centimetros() const { return centimetros_; }
    // Ticks from the start of the text area, in twips, with a number on the whole units.
    QList<std::pair<int, bool>> Marcas(int hastaTwips) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal Pixeles(qreal twips) const;
    // The top-left corner of the text's viewport in the ruler's coordinates.
    QPoint Origen_Texto() const;
    void Pintar_Horizontal(QPainter &p);
    void Pintar_Vertical(QPainter &p);

    Qt::Orientation orientacion_;
    QTextEdit *texto_;
    int ancho_ = 11906, alto_ = 16838;
    int izquierdo_ = 1880, derecho_ = 1880, superior_ = 1440, inferior_ = 1440;
    int zoom_ = 100;
    bool centimetros_ = false;
};
