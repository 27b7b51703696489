#pragma once
// TFormOpcionesImagenDocRtf ("Graphic Options"): the size of the selected
// picture (in the ruler's units or as a scale of its own size, keeping its
// proportions when asked), its anchoring and the file it links to.

#include "formats/rtf/AnclaImagen.h"
#include "widgets/tFormBase.h"

#include <QSizeF>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;

// A picture as the dialog shows and returns it. Sizes in points.
struct TOpcionesImagen {
    QSizeF tamano;
    QSizeF original; // the picture's own size, for the scale
    TAnclaImagen ancla = TAnclaImagen::Caracter;
    QString vinculo; // the linked file; empty: embedded
};

class TFormOpcionesImagenDocRtf : public tFormBase
{
    Q_OBJECT

public:
    TFormOpcionesImagenDocRtf(const TOpcionesImagen &opciones, bool centimetros, QWidget *owner = nullptr);

    // The picture as the controls leave it.
    TOpcionesImagen Opciones() const;

private:
    QDoubleSpinBox *Numero(const char *nombre, double maximo, int decimales, const QString &sufijo);
    void Cambio_Medida(bool ancho);
    void Cambio_Escala(bool ancho);

    TOpcionesImagen opciones_;
    double puntosUnidad_;
    bool ajustando_ = false;
    QDoubleSpinBox *sbAncho_, *sbAlto_, *sbEscalaX_, *sbEscalaY_;
    QCheckBox *chbProporcion_;
    QRadioButton *rbCaracter_, *rbIzquierda_, *rbDerecha_;
    QLineEdit *edURL_;
};
