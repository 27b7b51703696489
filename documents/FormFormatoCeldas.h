#pragma once
// TFormFormatoCeldas: the "Format cells" dialog of the spreadsheet editor,
// with the number, alignment, font, border and fill pages. It starts from the
// active cell's style; what the user changed is applied to every cell of the
// selection, the rest of each cell's style is kept.

#include "formats/workbook/EstiloCelda.h"
#include "formats/workbook/ValorCelda.h"
#include "widgets/tFormBase.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QDoubleSpinBox;
class QTabWidget;
class QToolButton;

class TFormFormatoCeldas : public tFormBase {
    Q_OBJECT

public:
    // `muestra` is the active cell's value, shown in the chosen number format.
    TFormFormatoCeldas(const TEstiloCelda &estilo, const TValorCelda &muestra, QWidget *owner = nullptr);

    // The style as the pages show it.
    TEstiloCelda Estilo() const;
    // Sets what differs from the starting style, and only that.
    std::function<void(TEstiloCelda &)> Cambio() const;
    static std::function<void(TEstiloCelda &)> Diferencias(const TEstiloCelda &antes, const TEstiloCelda &despues);

    // Runs the dialog; no change when it is cancelled.
    static std::function<void(TEstiloCelda &)> Editar(const TEstiloCelda &estilo, const TValorCelda &muestra, QWidget *owner);

private:
    QWidget *Pagina_Numero();
    QWidget *Pagina_Alineacion();
    QWidget *Pagina_Fuente();
    QWidget *Pagina_Bordes();
    QWidget *Pagina_Relleno();
    QToolButton *Boton_Color(const char *nombre, TColor *color);
    void Mostrar_Muestra();

    TEstiloCelda inicial_;
    TValorCelda muestra_;
    TColor colorFuente_, colorBordes_, relleno_;
    QTabWidget *paginas_ = nullptr;
    QListWidget *lsFormatos_ = nullptr;
    QLineEdit *edFormato_ = nullptr;
    QLabel *lblMuestra_ = nullptr;
    QComboBox *cbHorizontal_ = nullptr, *cbVertical_ = nullptr;
    QCheckBox *chbAjustar_ = nullptr;
    QFontComboBox *cbFuente_ = nullptr;
    QDoubleSpinBox *sbTamano_ = nullptr;
    QCheckBox *chbNegrita_ = nullptr, *chbCursiva_ = nullptr, *chbSubrayado_ = nullptr, *chbTachado_ = nullptr;
    QComboBox *cbBordes_[TEstiloCelda::NumBordes] = {};
    QCheckBox *chbSinRelleno_ = nullptr;
};
