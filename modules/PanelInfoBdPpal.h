#pragma once

#include "formats/workbook/LibroCalculo.h"
#include "grids/ImprimirGrid.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class Dataset;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;
class Sesion;
class TVerticalGrid;

// What a module's information panel shows: the first category of the
// vertical grid, the labelled fields, and the function of its attachments.
struct TDescripcionPanelInfo {
    QString titulo;
    QStringList todos;
    QList<QPair<QString, QString>> info; // field, label
    int funcion = 2;

    static TDescripcionPanelInfo Diario();
    static TDescripcionPanelInfo Miembros();
};

// The information panel of the diary window: the current entry in seven
// pages (all fields, labelled fields, notes, document, spreadsheet, picture,
// none). The light pages follow every scroll; the document, spreadsheet and
// picture are read once scrolling has paused.
class TPanelInfoBdPpal : public QWidget {
    Q_OBJECT

public:
    enum TPagina { tsTodos, tsInfo, tsNotas, tsDocRtf, tsHojaCalc, tsImagen, tsNinguna };

    TPanelInfoBdPpal(QWidget *parent, Dataset *dataset, Sesion *sesion,
                     const TDescripcionPanelInfo &descripcion = TDescripcionPanelInfo::Diario());

    // The splitter holding the grid above the panel: choosing "none" collapses it.
    void Poner_Splitter(QSplitter *splitter);
    // Page n; -1 the next (wrapping), beyond the last the last.
    void Elegir_Pagina(int n);
    int Pagina() const;
    // The panel's open height (the last one while it is collapsed).
    int Alto() const;
    void Poner_Alto(int alto);
    // The after-scroll refresh of the current entry.
    void Refrescar();
    bool Marcada(int pagina) const;
    // Switches an empty content page to the first one with content.
    bool cambiarPagina = true;

signals:
    void Pagina_Elegida(int pagina);

private:
    QWidget *Crear_Todos();
    void Crear_Botones_Vertical();
    QWidget *Crear_Info();
    void Al_Cambiar_Pagina(int pagina);
    void Cargar_Diferido();
    void Cargar_Hoja(qint64 id);
    QWidget *Crear_Hoja();
    void Vaciar_Hoja();
    void Mostrar_Libro(TLibroCalculo libro);
    void Mostrar_Hoja(int indice);
    void Mostrar_Imagen(QLabel *destino, const QByteArray &jpeg, const QSize &caja);
    void Marcar_Paginas();
    qint64 Id_Actual() const;

    Dataset *dataset_;
    Sesion *sesion_;
    TDescripcionPanelInfo descripcion_;
    QTabWidget *pcInfo_;
    QSplitter *splitter_ = nullptr;
    TVerticalGrid *vertical_;
    TImpresoraGrid impresora_; // page and font of the current record's report
    QList<QPair<QString, QLineEdit *>> edits_;
    QPlainTextEdit *notasInfo_, *notas_;
    QTextEdit *docRtf_;
    QTableWidget *hoja_;
    QTabBar *hojas_;
    TLibroCalculo libro_; // the workbook on the spreadsheet page
    QLabel *miniatura_, *tamano_, *imagen_;
    QTimer *timerAfterScroll_;
    qint64 idRecordado_ = -1;
    int altoRecordado_ = 320;
    bool sinCambioAutomatico_ = false;
    QList<bool> marcas_ = QList<bool>(7, false);
};
