/*
 * A dialog that edits a view's filter, with one table row per condition and an and/or choice for
 * joining them. Each row holds three cell widgets: a combo of filterable columns, an operator
 * combo and a value edit. Every change re-reads all rows through Leer and shows either the
 * resulting filter text from Texto_Filtro_Estado or the first parse error. accept copies the
 * conditions, the join and the active flag into info_->estado only when every row parses.
 */
#include "grids/TFormFiltro.h"

#include "engine/Dataset.h"
#include "grids/BotonesDialogo.h"
#include "grids/ImprimirGrid.h"
#include "grids/TextoFiltro.h"
#include "grids/tInfocxGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QStringList &Operadores()
{
    // Anadir_Condicion finds a condition's operator by its position in this list, so the combo
    // order and the lookup share this list.
    static const QStringList operadores{"=", "<>", "<", "<=", ">", ">=", "like"};
    return operadores;
}

// Leer reads the cell widgets back by these column indices, so they must match the setCellWidget
// calls.
enum ColumnaTabla { ColCampo, ColOperador, ColValor };

} // namespace

TFormFiltro::TFormFiltro(tInfocxGrid *info, QWidget *parent) : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("FormFiltro"));
    setWindowTitle(QStringLiteral("Filter builder"));
    auto *capas = new QVBoxLayout(this);
    union_ = new QComboBox(this);
    union_->setObjectName(QStringLiteral("CbUnion"));
    union_->addItems({QStringLiteral("All of the conditions (and)"), QStringLiteral("Any of the conditions (or)")});
    // Index 1 means "or". The same index test turns the choice back into filtroO in
    // Actualizar_Texto and accept.
    union_->setCurrentIndex(info->estado.filtroO ? 1 : 0);
    tabla_ = new QTableWidget(0, 3, this);
    tabla_->setObjectName(QStringLiteral("TblCondiciones"));
    tabla_->setHorizontalHeaderLabels({QStringLiteral("Column"), QStringLiteral("Operator"), QStringLiteral("Value")});
    tabla_->horizontalHeader()->setStretchLastSection(true);
    tabla_->verticalHeader()->hide();
    auto *botones = new QHBoxLayout;
    auto *anadir = new QPushButton(QStringLiteral("&Add condition"), this);
    anadir->setObjectName(QStringLiteral("BtnAnadir"));
    auto *quitar = new QPushButton(QStringLiteral("&Remove condition"), this);
    quitar->setObjectName(QStringLiteral("BtnQuitar"));
    botones->addWidget(anadir);
    botones->addWidget(quitar);
    botones->addStretch();
    texto_ = new QLabel(this);
    texto_->setObjectName(QStringLiteral("LblTexto"));
    texto_->setWordWrap(true);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("LblError"));
    error_->setStyleSheet(QStringLiteral("color: red;"));
    auto *pie = new QHBoxLayout;
    Crear_Botones_Dialogo(this, pie);
    capas->addWidget(union_);
    capas->addWidget(tabla_, 1);
    capas->addLayout(botones);
    capas->addWidget(texto_);
    capas->addWidget(error_);
    capas->addLayout(pie);
    connect(anadir, &QPushButton::clicked, this, [this] { Anadir_Condicion(); });
    connect(quitar, &QPushButton::clicked, this, [this] {
        // Removes the current row, or the last row when none is current.
        tabla_->removeRow(tabla_->currentRow() >= 0 ? tabla_->currentRow() : tabla_->rowCount() - 1);
        Actualizar_Texto();
    });
    connect(union_, &QComboBox::currentIndexChanged, this, &TFormFiltro::Actualizar_Texto);
    // Each loaded condition refreshes the text through Anadir_Condicion, and the final call below
    // also covers an empty filter.
    for (const TCondicionFiltro &c : info->estado.filtro)
        Anadir_Condicion(c);
    resize(560, 320);
    Actualizar_Texto();
}

void TFormFiltro::Anadir_Condicion(const TCondicionFiltro &condicion)
{
    const int fila = tabla_->rowCount();
    tabla_->insertRow(fila);
    auto *campo = new QComboBox(tabla_);
    for (const TColumnaVista &c : info_->estado.columnas)
        if (c.filtrable)
            campo->addItem(c.titulo, c.campo);
    // The field name is matched without regard to case. An unknown or empty field gives -1, which
    // falls back to index 0, the first filterable column.
    campo->setCurrentIndex(std::max(0, campo->findData(condicion.campo, Qt::UserRole, Qt::MatchFixedString)));
    auto *operador = new QComboBox(tabla_);
    operador->addItems(Operadores());
    // The operator is lowercased before lookup, so "LIKE" selects "like" at index 6. An unknown
    // operator falls back to "=".
    operador->setCurrentIndex(std::max(0, int(Operadores().indexOf(condicion.operador.toLower()))));
    auto *valor = new QLineEdit(tabla_);
    // Dates are shown as "2024-03-05" and date-times as "2024-03-05 14:30:00". Any other value
    // uses its plain string form.
    valor->setText(condicion.valor.typeId() == QMetaType::QDate ? condicion.valor.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                   : condicion.valor.typeId() == QMetaType::QDateTime
                       ? condicion.valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                       : condicion.valor.toString());
    tabla_->setCellWidget(fila, ColCampo, campo);
    tabla_->setCellWidget(fila, ColOperador, operador);
    tabla_->setCellWidget(fila, ColValor, valor);
    // A change in any widget of the row rebuilds the preview.
    connect(campo, &QComboBox::currentIndexChanged, this, &TFormFiltro::Actualizar_Texto);
    connect(operador, &QComboBox::currentIndexChanged, this, &TFormFiltro::Actualizar_Texto);
    connect(valor, &QLineEdit::textChanged, this, &TFormFiltro::Actualizar_Texto);
    Actualizar_Texto();
}

bool TFormFiltro::Leer(QList<TCondicionFiltro> *filtro, QString *error) const
{
    // May be null; the value parser then receives no field.
    const Dataset *ds = info_->Dataset_Vista();
    for (int f = 0; f < tabla_->rowCount(); ++f) {
        // These casts depend on the widget types that Anadir_Condicion placed in each column.
        const auto *campo = static_cast<QComboBox *>(tabla_->cellWidget(f, ColCampo));
        const QString operador = static_cast<QComboBox *>(tabla_->cellWidget(f, ColOperador))->currentText();
        const QString texto = static_cast<QLineEdit *>(tabla_->cellWidget(f, ColValor))->text();
        const QString nombre = campo->currentData().toString();
        // A blank value skips parsing and stays an invalid QVariant.
        QVariant valor;
        // "like" compares text: its value stays as typed, wildcards included.
        if (operador == QLatin1String("like"))
            valor = texto;
        else if (!texto.trimmed().isEmpty() && !TextoFiltro::Valor(texto, ds ? ds->Buscar_Campo(nombre) : nullptr, &valor)) {
            *error = QStringLiteral("\"%1\" is not a valid value for %2").arg(texto, campo->currentText());
            return false;
        }
        // A row whose column combo is empty adds nothing.
        if (!nombre.isEmpty())
            filtro->append({nombre, operador, valor}); // an empty value matches the rows without one
    }
    return true;
}

void TFormFiltro::Actualizar_Texto()
{
    // A temporary state with the view's columns and the current join, so the preview never writes
    // into info_.
    TEstadoVista estado;
    estado.columnas = info_->estado.columnas;
    estado.filtroO = union_->currentIndex() == 1;
    QString error;
    const bool valido = Leer(&estado.filtro, &error);
    // When a row is invalid, the text is blanked and the error is shown. When all rows are valid,
    // the empty error string clears the red label.
    texto_->setText(valido ? Texto_Filtro_Estado(estado) : QString());
    error_->setText(error);
}

void TFormFiltro::accept()
{
    QList<TCondicionFiltro> filtro;
    QString error;
    // On an invalid value the dialog stays open and shows why.
    if (!Leer(&filtro, &error)) {
        error_->setText(error);
        return;
    }
    info_->estado.filtro = filtro;
    info_->estado.filtroO = union_->currentIndex() == 1;
    // The filter is marked active even when it has no conditions.
    info_->estado.filtroActivo = true;
    QDialog::accept();
}
