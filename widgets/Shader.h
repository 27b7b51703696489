#pragma once
// TShader: a panel that paints its background as a colour gradient of 128 bands,
// optionally split into a gradient and its mirror.

#include <QColor>
#include <QFrame>

class QPainter;

class TShader : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QColor FromColor READ FromColor WRITE setFromColor)
    Q_PROPERTY(QColor ToColor READ ToColor WRITE setToColor)
    Q_PROPERTY(QColor FromColorMirror READ FromColorMirror WRITE setFromColorMirror)
    Q_PROPERTY(QColor ToColorMirror READ ToColorMirror WRITE setToColorMirror)
    Q_PROPERTY(quint16 Steps READ Steps WRITE setSteps)
    Q_PROPERTY(bool Direction READ Direction WRITE setDirection)
    Q_PROPERTY(QString Version READ Version WRITE setVersion)

public:
    static constexpr int kBandas = 128;

    explicit TShader(QWidget *parent = nullptr);

    QColor FromColor() const { return m_from; }
    QColor ToColor() const { return m_to; }
    QColor FromColorMirror() const { return m_fromMirror; }
    QColor ToColorMirror() const { return m_toMirror; }
    quint16 Steps() const { return m_steps; }
    bool Direction() const { return m_direction; }
    QString Version() const;

    void setFromColor(const QColor &c);
    void setToColor(const QColor &c);
    void setFromColorMirror(const QColor &c);
    void setToColorMirror(const QColor &c);
    void setSteps(quint16 steps);
    void setDirection(bool horizontal);
    void setVersion(const QString &) {}

    // One gradient of 128 bands over area; horizontal: colours change from left to right.
    static void Pintar_Area(QPainter &canvas, const QRect &area, const QColor &desde,
                            const QColor &hasta, bool horizontal);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_from{Qt::blue};
    QColor m_to{Qt::black};
    QColor m_fromMirror;  // invalid: no mirror
    QColor m_toMirror;
    quint16 m_steps = 20;
    bool m_direction = false;
};
