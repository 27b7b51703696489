#pragma once

#include <QObject>
#include <QString>

class TConfigTablas;
class TFormMenucxGrid;
class TVistaTabla;

// Binds a view to its layouts: the default stored and the last one restored
// when the window shows, the last one stored when it closes, and the grid
// menu's save, restore and restore-default items. Every operation keeps its
// own errors: a failing layout leaves the view as it was.
class TLayoutsVista : public QObject {
    Q_OBJECT
public:
    TLayoutsVista(TVistaTabla *vista, TConfigTablas *config, const QString &form, TFormMenucxGrid *menu);

    void Al_Mostrar();
    void Al_Cerrar();
    void Guardar_Con_Nombre();
    void Restaurar_Nombrada();
    void Restaurar_Defecto(bool preguntar = true);

private:
    void Aplicar(const class TEstadoVista &estado);
    QString Componente() const;

    TVistaTabla *vista_;
    TConfigTablas *config_;
    QString form_;
};
