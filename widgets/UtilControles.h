#pragma once
// Shared helpers for the look of controls: edit states and their colours, title
// panels, darkening and gradient painting, and the gradient of toolbars.

#include <QColor>
#include <QRect>

class QPainter;
class QToolBar;
class QWidget;

// Background colours of edits by state.
inline constexpr quint32 kColorSoloLectura = 0xEEEEEE;
inline constexpr quint32 kColorEditable = 0xFFFFFF;
inline constexpr quint32 kColorInformacion = 0xDDDDDD;
inline constexpr quint32 kColorInicioBarra = 0xF4F4F4;

// Nearest integer, halves to even.
int Redondear(double valor);

// Channel by channel: inicio + round(paso × (fin − inicio) / total).
QColor Color_Intermedio(const QColor &inicio, const QColor &fin, int paso, int total);

QColor Oscurecer_Color(const QColor &color, int porcentaje = 20);
void Pintar_Degradado(QPainter &canvas, const QColor &desde, const QColor &hasta,
                      bool horizontal, const QRect &rect, int bandas);

QColor Color_Estado(int estado);
void Estado_Edicion(QWidget *control, int estado, bool borde = true);
void Estado_Edicion_Controles(QWidget *contenedor, int estado, bool borde = true);
void Colorear_Controles(QWidget *contenedor, int estado);
void Colores_Panel_Titulo(QWidget *panel, int estado);

// A part of a combo or spin box (its edit or list) rather than a control of the window.
bool Es_Control_Interno(const QWidget *control);

// Read-only edit, spin box or memo.
bool Es_Solo_Lectura(const QWidget *control);

// Background colour shown by an edit, combo box, list or grid.
QColor Color_Control(const QWidget *control);
void Poner_Color_Control(QWidget *control, const QColor &color);

// Paints the toolbar with the grey gradient when BarrasDegradadas is on.
void Degradado_Barra(QToolBar *barra, bool avisar = true);
