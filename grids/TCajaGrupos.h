#pragma once

#include <QLabel>

// The group box above a grid view: shows the grouped columns and groups by a
// column header dropped on it.
class TCajaGrupos : public QLabel {
    Q_OBJECT
public:
    static constexpr const char *TipoMime = "application/x-kq-columna";
    explicit TCajaGrupos(QWidget *parent = nullptr);
    void Mostrar_Grupos(const QStringList &titulos);

signals:
    void Columna_Soltada(const QString &campo);

protected:
    void dragEnterEvent(QDragEnterEvent *evento) override;
    void dropEvent(QDropEvent *evento) override;
};
