#pragma once
// TFormEstiloDocRtf ("Edit style"): the font, size, colours and, for a
// paragraph style, the alignment, indents and spacing of one style.

#include "formats/rtf/PropiedadesDocRtf.h"
#include "widgets/tFormBase.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QPushButton;

class TFormEstiloDocRtf : public tFormBase
{
    Q_OBJECT

public:
    explicit TFormEstiloDocRtf(const TEstiloRtf &estilo, QWidget *owner = nullptr);

    // The style as the controls leave it.
    TEstiloRtf Estilo() const;

private:
    QDoubleSpinBox *Medida(const char *nombre, qreal puntos);
    void Elegir_Color(QPushButton *boton, QColor &color);
    static void Mostrar_Color(QPushButton *boton, const QColor &color);

    TEstiloRtf estilo_;
    QColor color_, fondo_;
    QFontComboBox *cbFuente_;
    QDoubleSpinBox *sbTamano_;
    QCheckBox *chbNegrita_, *chbCursiva_, *chbSubrayado_;
    QPushButton *btnColor_, *btnFondo_;
    QComboBox *cbAlineacion_ = nullptr;
    QDoubleSpinBox *sbIzquierda_ = nullptr, *sbDerecha_ = nullptr, *sbPrimera_ = nullptr;
    QDoubleSpinBox *sbAntes_ = nullptr, *sbDespues_ = nullptr;
};
