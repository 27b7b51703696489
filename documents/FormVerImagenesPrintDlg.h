#pragma once
// TFormVerImagenesPrintDlg ("Imprimir imagen"): picks printer, paper,
// orientation and size mode for one picture, shows a small sketch of the
// choice, and previews or prints the one-page picture report.

#include "formats/report/FormVerImagenesQRep.h"
#include "widgets/tFormBase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TFormVerImagenesPrintDlg : public tFormBase
{
    Q_OBJECT

public:
    static constexpr int kContextoAyuda = 47013;
    static constexpr int kPapelA4 = 9;

    TFormVerImagenesPrintDlg(const QImage &imagen, const QString &titulo, const QString &cabecera,
                             const QString &pie, QWidget *owner = nullptr);

    static void ShowImagePrintDialog(const QImage &imagen, const QString &titulo, const QString &cabecera,
                                     const QString &pie);

    // What the controls ask for, and the report they make.
    TOpcionesImagenQRep Opciones() const;
    TInforme Informe() const;

protected:
    void Al_Mostrar() override;

private:
    void Crear_Disposicion();
    void Restaurar_Configuracion();
    void Guardar_Configuracion() const;
    void Actualizar_Muestra();
    void Habilitar_Botones();
    void Ejecutar(bool imprimir);

    QImage imagen_;
    QString titulo_;
    QString cabecera_;
    QString pie_;
    QComboBox *cbImpresora_;
    QComboBox *cbPapel_;
    QButtonGroup *grOrientacion_;
    QButtonGroup *grModo_;
    QCheckBox *chSoloImagen_;
    QLabel *muestra_;
    QPushButton *btVisualizar_;
    QPushButton *btImprimir_;
    QPushButton *btCerrar_;
};
