/*
 * Lists the named table configurations saved for one form and component, and lets the user
 * restore, edit or delete the selected one. Each row's items carry the configuration's id in
 * Qt::UserRole, which Id_Actual reads back from the current row. Restaurar asks for confirmation,
 * stores the id in elegido_ and accepts the modal window. Editing and deleting go through a modal
 * TFormEditarConfig, after which Rellenar reloads the list.
 */
#include "grids/TFormConfig.h"

#include "grids/ConfigTablas.h"
#include "grids/TFormEditarConfig.h"
#include "widgets/Avisos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFormConfig::TFormConfig(TConfigTablas &config, const QString &form, const QString &componente,
                         const QString &titulo, QWidget *owner)
    : tFormBase(owner), config_(config), form_(form), componente_(componente)
{
    setObjectName(QStringLiteral("FormConfig"));
    setWindowTitle(QStringLiteral("Table configurations: %1").arg(titulo));
    auto *centro = new QWidget(this);
    auto *capas = new QVBoxLayout(centro);
    // The four columns match, in order, the four texts that Rellenar writes for each
    // configuration.
    lista_ = new QTableWidget(0, 4, centro);
    lista_->setObjectName(QStringLiteral("cxGrid"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Notas"),
                                       QStringLiteral("Modificación"), QStringLiteral("Creación")});
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->horizontalHeader()->setStretchLastSection(true);
    capas->addWidget(lista_);
    auto *contador = new QLabel(centro);
    contador->setObjectName(QStringLiteral("LblContador"));
    capas->addWidget(contador);
    auto *botones = new QHBoxLayout;
    // Each button is named so that Rellenar can find it with findChild, then added to the button
    // row.
    const auto boton = [&](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, centro);
        b->setObjectName(QLatin1String(nombre));
        botones->addWidget(b);
        return b;
    };
    QPushButton *restaurar = boton("BtnRestaurar", QStringLiteral("&Restaurar la configuración seleccionada"));
    QPushButton *editar = boton("BtnEditar", QStringLiteral("&Modificar"));
    QPushButton *borrar = boton("BtnBorrar", QStringLiteral("&Eliminar"));
    botones->addStretch();
    QPushButton *cerrar = boton("BtnCerrar", QStringLiteral("&Cerrar"));
    capas->addLayout(botones);
    setCentralWidget(centro);
    connect(restaurar, &QPushButton::clicked, this, &TFormConfig::Restaurar);
    // A double-click restores just as the button does; the row and column that the signal passes
    // are not used by Restaurar.
    connect(lista_, &QTableWidget::cellDoubleClicked, this, &TFormConfig::Restaurar);
    // The mode is passed as an int and turned back into TFormEditarConfig::Modo in Editar.
    connect(editar, &QPushButton::clicked, this, [this] { Editar(int(TFormEditarConfig::Modo::Editar)); });
    connect(borrar, &QPushButton::clicked, this, [this] { Editar(int(TFormEditarConfig::Modo::Borrar)); });
    // Cerrar cancels the modal window without choosing a configuration.
    connect(cerrar, &QPushButton::clicked, this, &TFormConfig::Cancelar_Modal);
    Rellenar();
}

void TFormConfig::Rellenar()
{
    const QList<TConfigNombrada> filas = config_.Nombradas(form_, componente_);
    // setRowCount drops any rows past the new count, so reloading after a deletion shrinks the
    // table.
    lista_->setRowCount(int(filas.size()));
    for (int f = 0; f < filas.size(); ++f) {
        const TConfigNombrada &c = filas[f];
        const QStringList textos{c.nombre, c.notas, c.modificada.toString(QStringLiteral("yyyy-MM-dd hh:mm")),
                                 c.creada.toString(QStringLiteral("yyyy-MM-dd hh:mm"))};
        for (int col = 0; col < textos.size(); ++col) {
            auto *item = new QTableWidgetItem(textos[col]);
            // Every cell in the row carries the id, though Id_Actual reads it only from column 0.
            item->setData(Qt::UserRole, c.id);
            lista_->setItem(f, col, item);
        }
    }
    // The first row is selected so that the buttons act on a configuration straight away.
    if (!filas.isEmpty())
        lista_->selectRow(0);
    // The counter and the buttons are found by the object names given in the constructor; with no
    // rows, the three action buttons are disabled.
    findChild<QLabel *>(QStringLiteral("LblContador"))->setText(QStringLiteral("%1 records").arg(filas.size()));
    for (const char *n : {"BtnRestaurar", "BtnEditar", "BtnBorrar"})
        findChild<QPushButton *>(QLatin1String(n))->setEnabled(!filas.isEmpty());
}

qint64 TFormConfig::Id_Actual() const
{
    const QTableWidgetItem *item = lista_->item(lista_->currentRow(), 0);
    // With no current row there is no item, and the result is 0, which the callers treat as no
    // selection.
    return item ? item->data(Qt::UserRole).toLongLong() : 0;
}

void TFormConfig::Restaurar()
{
    const qint64 id = Id_Actual();
    if (id <= 0)
        return;
    const QString pregunta = QStringLiteral("Do you want to restore this table configuration?\r\r\"%1\"")
                                 .arg(lista_->item(lista_->currentRow(), 0)->text());
    // If the user says no, the window stays open and no configuration is chosen.
    if (!Preguntar(windowTitle(), pregunta, false, 0, 3))
        return;
    elegido_ = id;
    Aceptar_Modal();
}

void TFormConfig::Editar(int modo)
{
    const qint64 id = Id_Actual();
    if (id <= 0)
        return;
    // The editor runs modally on the stack; afterwards the list is always reloaded, since an edit
    // can change a row and a deletion removes one.
    TFormEditarConfig editor(TFormEditarConfig::Modo(modo), config_, form_, componente_, id, this);
    editor.Ejecutar_Modal();
    Rellenar();
}
