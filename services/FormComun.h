#pragma once

#include "services/EstilosImpresion.h"
#include "widgets/tFormBase.h"

#include <QHash>

#include <functional>
#include <memory>

class TFormBuscarTexto;
class TServicioHojaCalc;
class TServicioImagen;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;

// The invisible shared services window that lives for the whole run: the
// shared record actions and their short cuts, which only queue commands for
// the active module window, the shared menus, the print styles and the
// services on folders, size grips and look-up lists.
class TFormComun : public tFormBase {
    Q_OBJECT

public:
    explicit TFormComun(QWidget *owner = nullptr);
    ~TFormComun() override;

    static TFormComun *Instancia();

    QAction *Accion(const QString &nombre) const;
    // A shared action that queues the command for the active module window;
    // disabled until the module enables what it answers.
    QAction *Crear_Accion_Comando(const char *nombre, const QString &caption, int comando, int p1,
                                  const QKeySequence &atajo = {});
    QMenu *MenuEdicion() const { return menuEdicion_; }
    QMenu *MenuVerBarras() const { return menuVerBarras_; }
    QMenu *MenuMemo() const { return menuMemo_; }
    QMenu *MenuHojaCalc() const;
    QMenu *MenuImagen() const;
    TEstilosImpresion &Estilos_Impresion() { return estilos_; }

    // The print styles live in this file (the base folder's ".psm").
    void Cargar_Estilos(const QString &fichero);

    // Ctrl+F, Ctrl+R and Ctrl+L released in the form run search, repeat and locate.
    void Instalar_Atajos_Busqueda(QWidget *forma, bool instalar);
    // Shows or hides each "View toolbars" toggle by the active window's bars.
    void Preparar_Ver_Barras(QWidget *ventana);

    // The first candidate's folder (a file's own folder, or the candidate)
    // when it exists, else the second's, else the base folder; with a trailing separator.
    static QString Carpeta_Inicial(const QString &primera, const QString &segunda);
    void Elegir_Carpeta(const QString &etiqueta, const QString &ruta, QLineEdit *edit);
    // A size grip in the panel's bottom-right corner, one pixel from the edges.
    static void Agarre_Tamano(QWidget *panel);
    // Offers a typed text to the list's editor in add mode; the combo takes the new row.
    using TEditorLista = std::function<void(QWidget *forma, int modo, const QString &texto)>;
    void Alta_Desde_Lista(QComboBox *combo, const QString &texto, const TEditorLista &editor, QWidget *forma);
    // Whether the user may edit the auxiliary lists (multi-user: the fBdsAux right).
    static std::function<bool()> &Puede_Editar_Listas();

    // The report header: the user's text when chosen, else the program's title.
    static QString Texto_Cabecera_Informe();
    // The report footer: the user's text when chosen, else empty.
    static QString Texto_Pie_Informe();

    // The remembered search text (the text search fills it).
    QString textoBusqueda;
    // The text search window, kept for the whole run.
    TFormBuscarTexto *Buscar_Texto() const { return buscarTexto_.get(); }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QAction *Crear_Accion(const char *nombre, const QString &caption, const QKeySequence &atajo = {});
    void Crear_Acciones();
    void Crear_Menus();
    void Comando_Activo(int comando, qint64 p1);
    void Instalar_Busqueda();

    QHash<QString, QAction *> acciones_;
    QMenu *menuEdicion_ = nullptr;
    QMenu *menuVerBarras_ = nullptr;
    QMenu *menuMemo_ = nullptr;
    TEstilosImpresion estilos_;
    std::unique_ptr<TFormBuscarTexto> buscarTexto_;
    TServicioHojaCalc *servicioHojaCalc_ = nullptr;
    TServicioImagen *servicioImagen_ = nullptr;
};
