#pragma once
// TFormAvisos: the message dialog behind Avisar and Preguntar. It sizes itself to the
// text, shows the icon of the message kind over a gradient panel and offers one or two
// buttons. The size arithmetic is exposed for callers that measure text themselves.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "widgets/tFormBase.h"

class QLabel;
class QPushButton;
class TShader;

// Caption and beep of a message kind (0 error, 1 information, 2 warning, 3 confirmation).
struct TTipoAviso
{
    QString titulo;
    bool pitido;
};
TTipoAviso Datos_Tipo_Aviso(int tipo);

// Captions of a button set; an empty right caption means the right button is hidden.
struct TBotonesAviso
{
    QString izquierdo;
    QString derecho;
};
TBotonesAviso Textos_Botones_Aviso(int botones);

// How the message label is laid out for a text of the measured one-line width.
struct TReglaAncho
{
    Qt::Alignment alineacion;
    bool ajustar;       // word wrap at anchoFijo
    int anchoFijo;      // 0: the label keeps its measured width
};
TReglaAncho Regla_Ancho_Avisos(int anchoTexto, bool conRetorno);

// Window and part geometry for a label of the final size.
struct TMedidasAvisos
{
    QSize ventana;      // client size of the dialog
    QRect etiqueta;     // label, in data panel coordinates
    QPoint icono;       // icon's top-left, in data panel coordinates
};
TMedidasAvisos Medidas_Avisos(QSize etiqueta, int altoDiseno);

class TFormAvisos : public tFormBase
{
    Q_OBJECT

public:
    static constexpr int kAltoPanelBotones = 48;
    static constexpr int kLadoIcono = 38;
    static constexpr int kBordePanel = 4;

    explicit TFormAvisos(QWidget *parent = nullptr);

    // Builds the dialog for one message; does not show it.
    void Preparar(const QString &titulo, const QString &texto, bool noPorDefecto,
                  int botones, int tipo);

protected:
    void Al_Mostrar() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Poner_Botones(int botones, bool noPorDefecto);
    void Centrar_En_Pantalla();

    TShader *m_panelDatos;
    QWidget *m_panelBotones;
    QLabel *m_lblMensaje;
    QLabel *m_imgIcono;
    QPushButton *m_btnAceptar;
    QPushButton *m_btnCancelar;
    bool m_escAcepta = false;
};
