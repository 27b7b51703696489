/*
 * Declares the modal date picker. Fecha reads its selected date, and Poner_Fecha sets one after
 * clamping it to the years kPrimerAnio to kUltimoAnio.
 */
#pragma once
// TFmCalendario: the modal date picker. One month grid with month and year arrows that
// repeat while held, drop-down lists of months and years, and a today button.

#include <QDate>
#include "widgets/tFormBase.h"

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class tCalendario2000;
class tRepButton;

class TFmCalendario : public tFormBase
{
    Q_OBJECT

public:
    // These bounds limit the year list and the dates Poner_Fecha accepts, and the list has
    // kUltimoAnio - kPrimerAnio + 1 = 200 rows.
    static constexpr int kPrimerAnio = 1900;
    static constexpr int kUltimoAnio = 2099;

    // With no parent, the application's active window becomes the parent.
    explicit TFmCalendario(QWidget *parent = nullptr);

    // The grid's selected date.
    QDate Fecha() const;
    void Poner_Fecha(const QDate &fecha);

protected:
    void Al_Mostrar() override;
    // Filters the grid for the M and O keys and both lists for focus loss.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    tRepButton *Crear_Flecha(const char *nombre, const QString &texto, const QString &pista);
    QToolButton *Crear_Conmutador(const char *nombre, const QString &texto);
    QListWidget *Crear_Lista(const char *nombre);
    void Crear_Disposicion();
    void Conectar();

    void Cerrar_Listas();
    void Abrir_Lista(QListWidget *lista, QToolButton *boton, bool abrir);
    // Applies a list only while it is visible.
    void Aplicar_Lista(QListWidget *lista);
    void Aplicar_Listas_Abiertas();
    void Mostrar_Fecha();

    tCalendario2000 *m_calendario;
    tRepButton *m_btnMesAnterior;
    tRepButton *m_btnMesSiguiente;
    tRepButton *m_btnAnioAnterior;
    tRepButton *m_btnAnioSiguiente;
    QToolButton *m_btnMes;
    QToolButton *m_btnAnio;
    QListWidget *m_lbMeses;
    QListWidget *m_lbAnios;
    QLabel *m_lblFecha;
    QPushButton *m_btnHoy;
    QPushButton *m_btnAceptar;
    QPushButton *m_btnCancelar;
};
