#include "engine/Dataset.h"

#include "core/Excepciones.h"
#include "engine/CodigosError.h"
#include "engine/DialectoSql.h"
#include "engine/Sesion.h"

#include <QHash>
#include <QSet>

#include <climits>

namespace {

constexpr int kMaxVentanas = 32; // windows kept in the row cache

QString Combinar_Filtro(const QString &sql, const QString &filtro, QString *orden)
{
    const QString base = DialectoSql::Quitar_Orden(sql, orden);
    if (filtro.trimmed().isEmpty())
        return base;
    return QStringLiteral("select * from (%1) kqf where (%2)").arg(base, filtro);
}

} // namespace

struct Dataset::Impl {
    Sesion *sesion = nullptr;
    QString tabla, indice, sql;
    bool esConsulta = false, vivoPedido = false, exclusivo = false, soloLectura = false;
    bool copiarAlAnadir = false, anadiendoCopia = false;
    QString filtro;
    bool filtrado = false;
    QList<Campo *> campos;
    bool camposAuto = false;
    int controlesDesactivados = 0;

    EstadoDataset estado = EstadoDataset::Inactivo;
    bool vivo = false;
    bool usoTabla = false;
    QString clave;        // key field of a live result
    QString sqlSinOrden;  // with the filter
    QString orden;
    QStringList columnas; // result columns
    QList<int> columnaCampo; // result column per field, -1 when none
    QList<qint64> claves; // live: keys read so far, per row
    QHash<qint64, int> filaClave;
    QString sqlClaves;    // live: the keys in order
    bool completo = true; // live: every key has been read
    int leidasBd = 0;     // live: offset of the next key window (never past it)
    int ventanaClaves = 0;
    int total = -1;       // live: record count, -1 until asked
    QHash<int, QVariantList> cache; // live: row -> result values
    QList<QVariantList> filas;      // canned rows
    QHash<QString, QHash<QString, QVariant>> lookups; // field -> key -> value

    int fila = -1;
    bool bof = true, eof = true;
    QVariantList actual, original; // per field
    qint64 bloqueado = -1;         // key locked for edit
    int filaInsercion = -1;

    int Num() const { return vivo ? int(claves.size()) : int(filas.size()); }

    // Reads key windows until row `fila` is known or every key is read;
    // returns the rows known. Windows double so reading all stays linear.
    int Leer_Claves(int fila)
    {
        while (vivo && !completo && fila >= claves.size()) {
            const ResultadoSql r = sesion->Ejecutar(
                sqlClaves + QStringLiteral(" limit %1 offset %2").arg(ventanaClaves).arg(leidasBd));
            // Rows this dataset inserted or moved may come again: they keep their place.
            for (const QVariantList &f : r.filas)
                if (const qint64 k = f.value(0).toLongLong(); !filaClave.contains(k)) {
                    filaClave.insert(k, int(claves.size()));
                    claves.append(k);
                }
            leidasBd += int(r.filas.size());
            completo = r.filas.size() < ventanaClaves;
            ventanaClaves = std::min(ventanaClaves * 2, 1 << 20);
        }
        return Num();
    }

    // First row holding one of the keys, -1 when none does.
    int Fila_De(const QSet<qint64> &buscadas)
    {
        for (;;) {
            int hallada = -1;
            for (const qint64 k : buscadas)
                if (const int f = filaClave.value(k, -1); f >= 0 && (hallada < 0 || f < hallada))
                    hallada = f;
            if (hallada >= 0 || completo || !vivo)
                return hallada;
            Leer_Claves(int(claves.size()));
        }
    }
};

Dataset::Dataset(Sesion *sesion, QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->sesion = sesion;
}

Dataset::~Dataset()
{
    // Closing on destruction runs no handlers: what they capture may be gone.
    BeforeOpen = AfterOpen = BeforeClose = AfterClose = nullptr;
    BeforeCancel = AfterCancel = nullptr;
    blockSignals(true);
    try {
        Cerrar();
    } catch (...) {
        // A dataset going away cannot report; its locks end with the session anyway.
    }
    qDeleteAll(d->campos);
}

Sesion *Dataset::Sesion_Dataset() const { return d->sesion; }
void Dataset::Poner_Sesion(Sesion *sesion) { d->sesion = sesion; }

void Dataset::Poner_Tabla(const QString &tabla, const QString &indice)
{
    d->tabla = tabla;
    d->indice = indice;
    d->esConsulta = false;
}

void Dataset::Poner_Sql(const QString &sql)
{
    d->sql = sql;
    d->esConsulta = true;
    d->tabla = DialectoSql::Tabla_Principal(sql);
}

QString Dataset::Tabla() const { return d->tabla; }
QString Dataset::Sql() const { return d->sql; }
bool Dataset::Es_Consulta() const { return d->esConsulta; }
QString Dataset::Indice() const { return d->indice; }
void Dataset::Poner_Indice(const QString &indice)
{
    d->indice = indice;
    if (Activo())
        Refrescar();
}
void Dataset::Poner_Vivo(bool vivo) { d->vivoPedido = vivo; }
bool Dataset::Vivo() const { return d->vivo; }
void Dataset::Poner_Exclusivo(bool exclusivo) { d->exclusivo = exclusivo; }
void Dataset::Poner_SoloLectura(bool soloLectura) { d->soloLectura = soloLectura; }
bool Dataset::SoloLectura() const { return d->soloLectura; }
void Dataset::Poner_CopiarAlAnadir(bool copiar) { d->copiarAlAnadir = copiar; }
bool Dataset::CopiarAlAnadir() const { return d->copiarAlAnadir; }
bool Dataset::Anadiendo_Copia() const { return d->anadiendoCopia; }

Campo *Dataset::Agregar_Campo(const QString &nombre, TipoCampo tipo, int tamano)
{
    auto *c = new Campo(this, nombre, tipo, tamano);
    c->indice_ = int(d->campos.size());
    d->campos.append(c);
    return c;
}

Campo *Dataset::Buscar_Campo(const QString &nombre) const
{
    for (Campo *c : d->campos)
        if (c->Nombre().compare(nombre, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

Campo *Dataset::Campo_Por_Nombre(const QString &nombre) const
{
    Campo *c = Buscar_Campo(nombre);
    if (!c)
        throw EMotorBd(CodigosError::ErrorSql, QStringLiteral("Field \"%1\" not found").arg(nombre));
    return c;
}

const QList<Campo *> &Dataset::Campos() const { return d->campos; }

void Dataset::Borrar_Campos()
{
    qDeleteAll(d->campos);
    d->campos.clear();
}

void Dataset::Poner_Filtro(const QString &filtro)
{
    d->filtro = filtro;
    if (Activo() && d->filtrado)
        Refrescar();
}
QString Dataset::Filtro() const { return d->filtro; }
void Dataset::Poner_Filtrado(bool filtrado)
{
    const bool cambia = filtrado != d->filtrado;
    d->filtrado = filtrado;
    if (Activo() && cambia)
        Refrescar();
}
bool Dataset::Filtrado() const { return d->filtrado; }
bool Dataset::Activo() const { return d->estado != EstadoDataset::Inactivo; }
EstadoDataset Dataset::Estado() const { return d->estado; }

void Dataset::Desactivar_Controles() { ++d->controlesDesactivados; }
void Dataset::Activar_Controles()
{
    if (d->controlesDesactivados > 0 && --d->controlesDesactivados == 0)
        emit Datos_Cambiados();
}
bool Dataset::Controles_Desactivados() const { return d->controlesDesactivados > 0; }

void Dataset::Crear_Campos_Auto()
{
    const DefTabla *def = d->tabla.isEmpty() ? nullptr : d->sesion->Buscar_Definicion(d->tabla);
    for (int i = 0; i < d->columnas.size(); ++i) {
        const QString &nombre = d->columnas[i];
        if (Buscar_Campo(nombre))
            continue;
        const DefCampo *dc = def ? def->Campo(nombre) : nullptr;
        if (dc) {
            Campo *c = Agregar_Campo(dc->nombre, dc->tipo, dc->tamano);
            c->Requerido = dc->requerido;
        } else {
            Agregar_Campo(nombre, TipoCampo::Cadena, 0);
        }
    }
    d->camposAuto = true;
}

void Dataset::Leer_Resultado()
{
    Sesion &s = *d->sesion;
    QString base;
    if (d->esConsulta) {
        base = d->sql;
    } else {
        if (!s.Buscar_Definicion(d->tabla))
            throw EMotorBd(CodigosError::ErrorLectura, QStringLiteral("The table \"%1\" does not exist").arg(d->tabla));
        base = QStringLiteral("select * from ") + d->tabla;
        const DefTabla *def = s.Buscar_Definicion(d->tabla);
        QStringList orden;
        for (const DefIndice &i : def->indices)
            if (i.nombre.compare(d->indice, Qt::CaseInsensitive) == 0)
                for (const QString &c : i.campos)
                    orden << (i.sinMayusculas ? c + QStringLiteral(" NOCASE") : c);
        if (!def->Campo_Clave().isEmpty())
            orden << def->Campo_Clave();
        if (!orden.isEmpty())
            base += QStringLiteral(" order by ") + orden.join(QStringLiteral(", "));
    }
    d->sqlSinOrden = Combinar_Filtro(base, d->filtrado ? d->filtro : QString(), &d->orden);
    const QString ordenSql = d->orden.isEmpty() ? QString() : QStringLiteral(" order by ") + d->orden;

    // A live result needs a single source table with a key among the columns.
    const DefTabla *def = d->tabla.isEmpty() ? nullptr : s.Buscar_Definicion(d->tabla);
    d->clave = def ? def->Campo_Clave() : QString();
    const bool memoria = d->sql.contains(QLatin1String("\\memory\\"), Qt::CaseInsensitive);
    d->vivo = !d->clave.isEmpty() && (!d->esConsulta || (d->vivoPedido && !memoria));
    d->claves.clear();
    d->filaClave.clear();
    d->cache.clear();
    d->filas.clear();
    d->lookups.clear();
    d->total = -1;
    if (d->vivo) {
        try {
            d->columnas = s.Ejecutar(QStringLiteral("select * from (%1) kqc where 1 = 0").arg(d->sqlSinOrden)).columnas;
            if (!d->columnas.contains(d->clave, Qt::CaseInsensitive))
                d->vivo = false;
        } catch (const EMotorBd &e) {
            if (e.Codigo() != CodigosError::ErrorSql)
                throw;
            d->vivo = false;
        }
    }
    if (d->vivo) {
        // The key ends the order so that every window sees the same order.
        d->sqlClaves = QStringLiteral("select %1 from (%2) kqk order by %3%1")
                           .arg(d->clave, d->sqlSinOrden, d->orden.isEmpty() ? QString() : d->orden + QStringLiteral(", "));
        d->completo = false;
        d->leidasBd = 0;
        d->ventanaClaves = std::max(FilasVentana, 1);
    } else {
        const ResultadoSql r = d->esConsulta && d->orden.isEmpty() && !d->filtrado
                                   ? s.Ejecutar(d->sql)
                                   : s.Ejecutar(d->sqlSinOrden + ordenSql);
        d->columnas = r.columnas;
        d->filas = r.filas;
    }
    if (d->campos.isEmpty() || d->camposAuto)
        Crear_Campos_Auto();
    d->columnaCampo.clear();
    for (Campo *c : d->campos) {
        int col = -1;
        if (c->Clase_Campo() != Campo::Clase::Calculado)
            for (int i = 0; i < d->columnas.size(); ++i)
                if (d->columnas[i].compare(c->Nombre(), Qt::CaseInsensitive) == 0)
                    col = i;
        d->columnaCampo.append(col);
    }
}

QVariantList Dataset::Fila_Resultado(int fila)
{
    if (fila < 0 || fila >= d->Leer_Claves(fila))
        return {};
    if (!d->vivo)
        return d->filas[fila];
    if (auto it = d->cache.constFind(fila); it != d->cache.constEnd())
        return *it;
    if (d->cache.size() > kMaxVentanas * FilasVentana)
        d->cache.clear();
    // Fetch the window around the row by key.
    const int inicio = (fila / FilasVentana) * FilasVentana;
    const int fin = std::min<int>(inicio + FilasVentana, d->Leer_Claves(inicio + FilasVentana - 1));
    QStringList marcas;
    QVariantList parametros;
    for (int i = inicio; i < fin; ++i) {
        marcas << QStringLiteral("?");
        parametros << d->claves[i];
    }
    const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("select * from (%1) kqv where %2 in (%3)")
                                                   .arg(d->sqlSinOrden, d->clave, marcas.join(QLatin1Char(','))),
                                               parametros);
    const int col = r.Columna(d->clave);
    QHash<qint64, QVariantList> porClave;
    for (const QVariantList &f : r.filas)
        porClave.insert(f.value(col).toLongLong(), f);
    for (int i = inicio; i < fin; ++i)
        d->cache.insert(i, porClave.value(d->claves[i]));
    return d->cache.value(fila);
}

// Field values of a row: stored columns, then lookups and calculated fields.
QVariantList Dataset::Valores_Fila(int fila)
{
    const QVariantList res = Fila_Resultado(fila);
    QVariantList valores;
    for (int i = 0; i < d->campos.size(); ++i) {
        Campo *c = d->campos[i];
        const int col = d->columnaCampo.value(i, -1);
        valores << (col >= 0 ? c->Normalizar(res.value(col)) : QVariant());
    }
    for (int i = 0; i < d->campos.size(); ++i) {
        Campo *c = d->campos[i];
        if (c->Clase_Campo() != Campo::Clase::Lookup || d->columnaCampo.value(i, -1) >= 0)
            continue;
        Campo *clave = Buscar_Campo(c->CampoClave());
        const QVariant k = clave ? valores.value(clave->Indice()) : QVariant();
        if (k.isNull())
            continue;
        QHash<QString, QVariant> &cache = d->lookups[c->Nombre()];
        const QString kTexto = k.toString();
        if (!cache.contains(kTexto)) {
            const ResultadoSql r = d->sesion->Ejecutar(
                QStringLiteral("select %1 from %2 where %3 = ?").arg(c->CampoResultado(), c->TablaLookup(), c->CampoClaveLookup()),
                {k});
            cache.insert(kTexto, r.filas.isEmpty() ? QVariant() : r.filas[0].value(0));
        }
        valores[i] = c->Normalizar(cache.value(kTexto));
    }
    if (OnCalcFields) {
        const EstadoDataset estado = d->estado;
        const QVariantList guardado = d->actual;
        d->actual = valores;
        d->estado = EstadoDataset::Calculo;
        try {
            OnCalcFields(*this);
        } catch (...) {
            d->estado = estado;
            d->actual = guardado;
            throw;
        }
        valores = d->actual;
        d->estado = estado;
        d->actual = guardado;
    }
    return valores;
}

void Dataset::Cargar_Actual()
{
    d->actual = d->fila >= 0 ? Valores_Fila(d->fila) : QVariantList();
    while (d->actual.size() < d->campos.size())
        d->actual << QVariant();
}

QVariant Dataset::Valor_Actual(const Campo *campo) const
{
    return d->actual.value(campo->Indice());
}

void Dataset::Poner_Valor_Actual(Campo *campo, const QVariant &valor)
{
    const bool calculando = d->estado == EstadoDataset::Calculo;
    if (calculando ? campo->Clase_Campo() == Campo::Clase::Datos
                   : d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        throw EMotorBd(CodigosError::EstadoInvalido,
                       QStringLiteral("Dataset not in edit or insert mode (field %1)").arg(campo->Nombre()));
    if (!calculando && (d->soloLectura || campo->SoloLectura))
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Field %1 is read-only").arg(campo->Nombre()));
    while (d->actual.size() < d->campos.size())
        d->actual << QVariant();
    d->actual[campo->Indice()] = valor;
}

void Dataset::Abrir()
{
    if (Activo())
        return;
    if (!d->sesion || !d->sesion->Abierta())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("The session is not open"));
    Evento_(BeforeOpen);
    if (!d->esConsulta) {
        d->sesion->Abrir_Uso_Tabla(d->tabla, d->exclusivo);
        d->usoTabla = true;
    }
    try {
        Leer_Resultado();
    } catch (...) {
        if (d->usoTabla)
            d->sesion->Cerrar_Uso_Tabla(d->tabla, d->exclusivo);
        d->usoTabla = false;
        throw;
    }
    d->estado = EstadoDataset::Navegacion;
    d->fila = d->Leer_Claves(0) > 0 ? 0 : -1;
    d->bof = true;
    d->eof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterOpen);
    Evento_(AfterScroll);
}

void Dataset::Cerrar()
{
    if (!Activo())
        return;
    Evento_(BeforeClose);
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        Cancelar();
    if (d->usoTabla && d->sesion->Abierta())
        d->sesion->Cerrar_Uso_Tabla(d->tabla, d->exclusivo);
    d->usoTabla = false;
    d->estado = EstadoDataset::Inactivo;
    d->claves.clear();
    d->filaClave.clear();
    d->cache.clear();
    d->filas.clear();
    d->actual.clear();
    d->fila = -1;
    if (d->camposAuto)
        Borrar_Campos();
    d->camposAuto = false;
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterClose);
}

qint64 Dataset::Clave_Actual() const
{
    const Campo *c = d->clave.isEmpty() ? nullptr : Buscar_Campo(d->clave);
    return c ? d->actual.value(c->Indice()).toLongLong() : -1;
}

void Dataset::Refrescar()
{
    if (!Activo())
        return;
    if (d->estado != EstadoDataset::Navegacion)
        Grabar();
    const QVariant marca = Marcador();
    const int fila = d->fila;
    Leer_Resultado();
    d->fila = std::min(fila, d->Leer_Claves(fila) - 1);
    if (const int f = d->vivo && marca.isValid() ? d->Fila_De({marca.toLongLong()}) : -1; f >= 0)
        d->fila = f;
    d->bof = d->eof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterRefresh);
    Evento_(AfterScroll);
}

void Dataset::Mover(int fila)
{
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        Grabar();
    const int n = d->Leer_Claves(fila);
    d->bof = fila < 0 || n == 0;
    d->eof = fila >= n || n == 0;
    fila = std::clamp(fila, n > 0 ? 0 : -1, n - 1);
    const bool cambia = fila != d->fila;
    d->fila = fila;
    Cargar_Actual();
    if (cambia) {
        if (!Controles_Desactivados())
            emit Posicion_Cambiada(fila);
        Evento_(AfterScroll);
    }
}

void Dataset::Primero() { Mover(0); d->bof = true; }
void Dataset::Ultimo() { Mover(d->Leer_Claves(INT_MAX) - 1); d->eof = true; }
void Dataset::Siguiente() { Mover(d->fila + 1); }
void Dataset::Anterior() { Mover(d->fila - 1); }
void Dataset::Mover_A(int fila) { Mover(fila); }
int Dataset::Fila() const { return d->fila; }
int Dataset::Num_Registros() const
{
    if (!Activo())
        return 0;
    if (!d->vivo || d->completo)
        return d->Num();
    if (d->total < 0)
        d->total = int(d->sesion->Ejecutar(QStringLiteral("select count(*) from (%1) kqn").arg(d->sqlSinOrden))
                           .filas.value(0).value(0).toLongLong());
    return std::max(d->total, d->Num());
}

int Dataset::Filas_Hasta(int filas) const
{
    return Activo() ? std::min(filas, d->Leer_Claves(filas - 1)) : 0;
}
bool Dataset::Bof() const { return d->bof; }
bool Dataset::Eof() const { return d->eof; }
bool Dataset::Vacio() const { return d->Leer_Claves(0) == 0; }
int Dataset::Filas_Leidas() const { return d->vivo ? int(d->cache.size()) : int(d->filas.size()); }

QVariant Dataset::Valor_Fila(int fila, int campo)
{
    if (fila == d->fila)
        return d->actual.value(campo);
    return Valores_Fila(fila).value(campo);
}

QVariant Dataset::Marcador() const
{
    if (d->fila < 0)
        return {};
    return d->vivo ? QVariant(d->claves.value(d->fila)) : QVariant(d->fila);
}

bool Dataset::Marcador_Valido(const QVariant &marcador) const
{
    if (!marcador.isValid())
        return false;
    return d->vivo ? d->Fila_De({marcador.toLongLong()}) >= 0 : marcador.toInt() < d->Num();
}

void Dataset::Ir_A_Marcador(const QVariant &marcador)
{
    if (!Marcador_Valido(marcador))
        throw EMotorBd(CodigosError::RegistroNoEncontrado, QStringLiteral("Record not found"));
    Mover(d->vivo ? d->Fila_De({marcador.toLongLong()}) : marcador.toInt());
}

bool Dataset::Localizar(const QString &campo, const QVariant &valor, OpcionesLocalizar opciones)
{
    return Localizar(QStringList{campo}, QVariantList{valor}, opciones);
}

bool Dataset::Localizar(const QStringList &campos, const QVariantList &valores, OpcionesLocalizar opciones)
{
    if (!Activo() || campos.size() != valores.size())
        return false;
    QList<Campo *> cs;
    bool sql = d->vivo;
    for (const QString &n : campos) {
        Campo *c = Campo_Por_Nombre(n);
        cs << c;
        if (d->columnaCampo.value(c->Indice(), -1) < 0)
            sql = false; // calculated or looked up: compare row by row
    }
    auto coincide = [&](const QVariant &v, const QVariant &buscado, const Campo *c) {
        if (buscado.isNull())
            return v.isNull();
        if (v.isNull())
            return false;
        const bool texto = c->Tipo() == TipoCampo::Cadena || c->Tipo() == TipoCampo::Memo;
        if (!texto)
            return c->Normalizar(v) == c->Normalizar(buscado);
        QString a = v.toString(), b = buscado.toString();
        if (opciones.sinMayusculas) {
            a = DialectoSql::Mayusculas(a);
            b = DialectoSql::Mayusculas(b);
        }
        return opciones.parcial ? a.startsWith(b) : a == b;
    };
    int hallada = -1;
    if (sql) {
        QStringList condiciones;
        QVariantList parametros;
        for (int i = 0; i < cs.size(); ++i) {
            const Campo *c = cs[i];
            const bool texto = c->Tipo() == TipoCampo::Cadena || c->Tipo() == TipoCampo::Memo;
            if (valores[i].isNull()) {
                condiciones << c->Nombre() + QStringLiteral(" is null");
                continue;
            }
            const QString expr = texto && opciones.sinMayusculas ? QStringLiteral("upper(%1)").arg(c->Nombre()) : c->Nombre();
            if (texto && opciones.parcial) {
                condiciones << QStringLiteral("substr(%1, 1, %2) = %3")
                                   .arg(expr)
                                   .arg(valores[i].toString().size())
                                   .arg(opciones.sinMayusculas ? QStringLiteral("upper(?)") : QStringLiteral("?"));
            } else {
                condiciones << expr + (texto && opciones.sinMayusculas ? QStringLiteral(" = upper(?)") : QStringLiteral(" = ?"));
            }
            parametros << c->Normalizar(valores[i]);
        }
        const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("select %1 from (%2) kql where %3")
                                                       .arg(d->clave, d->sqlSinOrden, condiciones.join(QStringLiteral(" and "))),
                                                   parametros);
        QSet<qint64> claves;
        for (const QVariantList &f : r.filas)
            claves.insert(f.value(0).toLongLong());
        hallada = d->Fila_De(claves);
    } else {
        for (int fila = 0; fila < d->Leer_Claves(fila) && hallada < 0; ++fila) {
            const QVariantList v = Valores_Fila(fila);
            bool ok = true;
            for (int i = 0; i < cs.size() && ok; ++i)
                ok = coincide(v.value(cs[i]->Indice()), valores[i], cs[i]);
            if (ok)
                hallada = fila;
        }
    }
    if (hallada < 0)
        return false;
    Mover(hallada);
    return true;
}

// Runs an action; on an engine error asks the handler: retry, abort or fail.
bool Dataset::Con_Errores(const EventoError &evento, const std::function<void()> &accion, bool *abortado)
{
    *abortado = false;
    for (;;) {
        try {
            accion();
            return true;
        } catch (const EMotorBd &e) {
            const AccionError r = evento ? evento(*this, e) : AccionError::Fallar;
            if (r == AccionError::Reintentar)
                continue;
            if (r == AccionError::Abortar) {
                *abortado = true;
                return false;
            }
            throw;
        }
    }
}

QVariantList Dataset::Fila_Tabla(qint64 clave)
{
    const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("select * from %1 where %2 = ?").arg(d->tabla, d->clave), {clave});
    if (r.filas.isEmpty())
        return {};
    QVariantList valores;
    for (Campo *c : d->campos) {
        const int col = c->Clase_Campo() == Campo::Clase::Datos ? r.Columna(c->Nombre()) : -1;
        valores << (col >= 0 ? c->Normalizar(r.filas[0].value(col)) : QVariant());
    }
    return valores;
}

// Strict change detection: the stored row must still hold what was read.
void Dataset::Comprobar_Cambios(qint64 clave)
{
    const QVariantList enTabla = Fila_Tabla(clave);
    bool cambiado = enTabla.isEmpty();
    const DefTabla *def = d->sesion->Buscar_Definicion(d->tabla);
    for (int i = 0; !cambiado && i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        if (c->Clase_Campo() == Campo::Clase::Datos && def && def->Campo(c->Nombre()))
            cambiado = enTabla.value(i) != d->actual.value(i);
    }
    if (cambiado)
        throw EMotorBd(CodigosError::RegistroModificado,
                       QStringLiteral("Record has been changed or deleted by another user (table %1)").arg(d->tabla));
}

bool Dataset::Editar()
{
    if (d->estado == EstadoDataset::Edicion || d->estado == EstadoDataset::Insercion)
        return true;
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    if (Vacio()) {
        Anadir();
        return true;
    }
    Evento_(BeforeEdit);
    bool abortado = false;
    const bool ok = Con_Errores(OnEditError, [this] {
        if (!d->vivo)
            return;
        const qint64 clave = Clave_Actual();
        d->sesion->Bloquear_Registro(d->tabla, clave);
        try {
            Comprobar_Cambios(clave);
        } catch (...) {
            d->sesion->Liberar_Registro(d->tabla, clave);
            throw;
        }
        d->bloqueado = clave;
    }, &abortado);
    if (!ok)
        return false;
    d->original = d->actual;
    d->estado = EstadoDataset::Edicion;
    Evento_(AfterEdit);
    return true;
}

void Dataset::Anadir()
{
    d->filaInsercion = d->Leer_Claves(INT_MAX);
    Insertar();
}

void Dataset::Insertar()
{
    if (!Activo())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset not open"));
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    if (d->estado != EstadoDataset::Navegacion)
        Grabar();
    Evento_(BeforeInsert);
    if (d->filaInsercion < 0)
        d->filaInsercion = std::max(d->fila, 0);
    d->original = d->actual;
    QVariantList nuevo;
    d->anadiendoCopia = d->copiarAlAnadir && d->fila >= 0;
    for (int i = 0; i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        const bool copiar = d->anadiendoCopia && c->Clase_Campo() == Campo::Clase::Datos
                            && c->Tipo() != TipoCampo::AutoIncremento;
        nuevo << (copiar ? d->actual.value(i) : QVariant());
    }
    d->actual = nuevo;
    d->estado = EstadoDataset::Insercion;
    Evento_(OnNewRecord);
    Evento_(AfterInsert);
    Evento_(AfterScroll);
}

void Dataset::Escribir()
{
    const DefTabla *def = d->vivo ? d->sesion->Buscar_Definicion(d->tabla) : nullptr;
    for (const Campo *c : d->campos)
        if (c->Requerido && c->Clase_Campo() == Campo::Clase::Datos && c->Tipo() != TipoCampo::AutoIncremento
            && d->actual.value(c->Indice()).isNull())
            throw EMotorBd(CodigosError::ErrorEscritura, QStringLiteral("Field '%1' must have a value").arg(c->Nombre()));
    if (!d->vivo) {
        // Canned result: the change stays in the result.
        QVariantList fila(d->columnas.size());
        if (d->estado == EstadoDataset::Edicion)
            fila = d->filas[d->fila];
        for (int i = 0; i < d->campos.size(); ++i)
            if (const int col = d->columnaCampo.value(i, -1); col >= 0)
                fila[col] = d->actual.value(i);
        if (d->estado == EstadoDataset::Edicion) {
            d->filas[d->fila] = fila;
        } else {
            d->filas.insert(d->filaInsercion, fila);
            d->fila = d->filaInsercion;
        }
        return;
    }
    QStringList columnas, marcas;
    QVariantList parametros;
    bool claveExplicita = false;
    for (int i = 0; i < d->campos.size(); ++i) {
        const Campo *c = d->campos[i];
        if (c->Clase_Campo() != Campo::Clase::Datos || !def || !def->Campo(c->Nombre()))
            continue;
        const QVariant v = d->actual.value(i);
        if (d->estado == EstadoDataset::Edicion) {
            if (v == d->original.value(i) && v.isNull() == d->original.value(i).isNull())
                continue;
        } else if (v.isNull()) {
            continue;
        }
        if (c->Tipo() == TipoCampo::AutoIncremento)
            claveExplicita = true;
        columnas << c->Nombre();
        marcas << QStringLiteral("?");
        parametros << v;
    }
    qint64 clave;
    if (d->estado == EstadoDataset::Edicion) {
        clave = d->bloqueado >= 0 ? d->bloqueado : Clave_Actual();
        if (!columnas.isEmpty()) {
            QStringList asignaciones;
            for (const QString &c : columnas)
                asignaciones << c + QStringLiteral(" = ?");
            parametros << d->original.value(Campo_Por_Nombre(d->clave)->Indice());
            const ResultadoSql r = d->sesion->Ejecutar(QStringLiteral("update %1 set %2 where %3 = ?")
                                                           .arg(d->tabla, asignaciones.join(QStringLiteral(", ")), d->clave),
                                                       parametros);
            if (r.filasAfectadas == 0)
                throw EMotorBd(CodigosError::RegistroModificado,
                               QStringLiteral("Record has been changed or deleted by another user (table %1)").arg(d->tabla));
        }
        if (d->bloqueado >= 0)
            d->sesion->Liberar_Registro(d->tabla, d->bloqueado);
        d->bloqueado = -1;
        clave = d->actual.value(Campo_Por_Nombre(d->clave)->Indice()).toLongLong();
        d->cache.remove(d->fila);
        d->leidasBd = std::max(d->leidasBd - 1, 0); // the row may have left the part read
        if (clave != d->claves.value(d->fila)) {
            d->filaClave.remove(d->claves.value(d->fila));
            d->claves[d->fila] = clave;
            d->filaClave.insert(clave, d->fila);
        }
    } else {
        QString sql = columnas.isEmpty()
                          ? QStringLiteral("insert into %1 default values").arg(d->tabla)
                          : QStringLiteral("insert into %1 (%2) values (%3)")
                                .arg(d->tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
        if (d->sesion->Es_Servidor())
            sql += QStringLiteral(" returning ") + d->clave;
        const ResultadoSql r = d->sesion->Ejecutar(sql, parametros);
        clave = d->sesion->Es_Servidor() ? r.filas.value(0).value(0).toLongLong() : r.ultimoId;
        if (claveExplicita && d->sesion->Es_Servidor())
            d->sesion->Ejecutar(QStringLiteral("select setval(pg_get_serial_sequence('%1', '%2'), "
                                               "(select max(%2) from %1))").arg(d->tabla.toLower(), d->clave.toLower()));
        // The new row takes its place in the key list where it was inserted.
        for (auto it = d->filaClave.begin(); it != d->filaClave.end(); ++it)
            if (it.value() >= d->filaInsercion)
                ++it.value();
        d->claves.insert(d->filaInsercion, clave);
        d->filaClave.insert(clave, d->filaInsercion);
        if (d->total >= 0)
            ++d->total;
        d->cache.clear();
        d->fila = d->filaInsercion;
    }
}

bool Dataset::Grabar()
{
    if (d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        return true;
    Evento_(BeforePost);
    bool abortado = false;
    if (!Con_Errores(OnPostError, [this] { Escribir(); }, &abortado))
        return false;
    d->estado = EstadoDataset::Navegacion;
    d->anadiendoCopia = false;
    d->filaInsercion = -1;
    d->bof = d->eof = false;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterPost);
    return true;
}

void Dataset::Cancelar()
{
    if (d->estado != EstadoDataset::Edicion && d->estado != EstadoDataset::Insercion)
        return;
    Evento_(BeforeCancel);
    if (d->bloqueado >= 0)
        d->sesion->Liberar_Registro(d->tabla, d->bloqueado);
    d->bloqueado = -1;
    d->estado = EstadoDataset::Navegacion;
    d->anadiendoCopia = false;
    d->filaInsercion = -1;
    Cargar_Actual();
    Evento_(AfterCancel);
}

bool Dataset::Borrar()
{
    if (!Activo() || Vacio())
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("No record to delete"));
    if (d->estado == EstadoDataset::Insercion) {
        Cancelar();
        return true;
    }
    if (d->soloLectura)
        throw EMotorBd(CodigosError::EstadoInvalido, QStringLiteral("Dataset is read-only"));
    Evento_(BeforeDelete);
    bool abortado = false;
    const bool ok = Con_Errores(OnDeleteError, [this] {
        if (!d->vivo)
            return;
        const qint64 clave = d->bloqueado >= 0 ? d->bloqueado : Clave_Actual();
        if (d->bloqueado < 0)
            d->sesion->Bloquear_Registro(d->tabla, clave);
        try {
            Comprobar_Cambios(clave);
            d->sesion->Ejecutar(QStringLiteral("delete from %1 where %2 = ?").arg(d->tabla, d->clave), {clave});
        } catch (...) {
            if (d->bloqueado < 0)
                d->sesion->Liberar_Registro(d->tabla, clave);
            throw;
        }
        d->sesion->Liberar_Registro(d->tabla, clave);
        d->bloqueado = -1;
    }, &abortado);
    if (!ok)
        return false;
    d->estado = EstadoDataset::Navegacion;
    if (d->vivo) {
        const qint64 clave = d->claves.takeAt(d->fila);
        d->filaClave.remove(clave);
        d->leidasBd = std::max(d->leidasBd - 1, 0);
        if (d->total >= 0)
            --d->total;
        for (auto it = d->filaClave.begin(); it != d->filaClave.end(); ++it)
            if (it.value() > d->fila)
                --it.value();
        d->cache.clear();
    } else {
        d->filas.removeAt(d->fila);
    }
    d->fila = std::min(d->fila, d->Leer_Claves(d->fila) - 1);
    d->eof = d->bof = d->fila < 0;
    Cargar_Actual();
    if (!Controles_Desactivados())
        emit Datos_Cambiados();
    Evento_(AfterDelete);
    Evento_(AfterScroll);
    return true;
}
