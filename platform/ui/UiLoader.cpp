#include "platform/ui/UiLoader.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QIODevice>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace pw {

namespace {

// MulDiv: a * b / c rounded to nearest, halves away from zero.
int mulDiv(int a, int b, int c) {
    const qint64 n = qint64(a) * b;
    const qint64 r = (n >= 0 ? n + c / 2 : n - c / 2) / c;
    return int(r);
}

const char* const kDluProperty = "dlu";

// A check box or radio button of a template toggles with a click anywhere in its rectangle, as
// the templates were laid out for: Qt's own take a click only on their box and text, which in a
// wide control leaves most of it dead.
template <class Button>
class WholeRectButton : public Button {
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};

template <class Button>
QWidget* makeWholeRectButton(QWidget* parent, const QString& name) {
    auto* button = new WholeRectButton<Button>(parent);
    button->setObjectName(name);
    return button;
}

} // namespace

UiLoader::UiLoader(QObject* parent) : QUiLoader(parent) {}

QHash<QString, UiLoader::Factory>& UiLoader::factories() {
    static QHash<QString, Factory> all;
    return all;
}

void UiLoader::registerWidget(const QString& className, Factory factory) {
    factories().insert(className, std::move(factory));
}

void UiLoader::unregisterWidget(const QString& className) {
    factories().remove(className);
}

QWidget* UiLoader::createWidget(const QString& className, QWidget* parent, const QString& name) {
    if (auto it = factories().constFind(className); it != factories().constEnd()) {
        QWidget* w = (*it)(parent);
        if (w)
            w->setObjectName(name);
        return w;
    }
    if (className == QLatin1String("QCheckBox"))
        return makeWholeRectButton<QCheckBox>(parent, name);
    if (className == QLatin1String("QRadioButton"))
        return makeWholeRectButton<QRadioButton>(parent, name);
    return QUiLoader::createWidget(className, parent, name);
}

QWidget* UiLoader::loadTemplate(QIODevice* device, QWidget* parent) {
    QWidget* root = load(device, parent);
    if (root)
        applyDialogUnits(root);
    return root;
}

QSize UiLoader::dialogBaseUnits(const QFont& font) {
    const QFontMetrics fm(font);
    const int letters =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, fm.height());
}

QRect UiLoader::dialogUnitsToPixels(const QRect& dlu, QSize base) {
    return QRect(mulDiv(dlu.x(), base.width(), 4), mulDiv(dlu.y(), base.height(), 8),
                 mulDiv(dlu.width(), base.width(), 4), mulDiv(dlu.height(), base.height(), 8));
}

void UiLoader::applyDialogUnits(QWidget* root) {
    const QSize base = dialogBaseUnits(root->font());
    const QVariant own = root->property(kDluProperty);
    if (own.typeId() == QMetaType::QRect)
        root->resize(dialogUnitsToPixels(own.toRect(), base).size());
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QVariant v = w->property(kDluProperty);
        if (v.typeId() != QMetaType::QRect)
            continue;
        QRect r = dialogUnitsToPixels(v.toRect(), base);
        // Templates were measured for a narrower dialog font: a one-line label ("mm", "x:")
        // whose text does not fit grows to the right as far as its parent allows, instead of
        // showing a cut word.
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull()) {
            const int needed =
                label->fontMetrics().horizontalAdvance(label->text().remove(QLatin1Char('&'))) +
                2 * label->margin() + 2 * label->frameWidth() + 1;
            const int room = label->parentWidget() ? label->parentWidget()->width() - r.x() : needed;
            if (needed > r.width())
                r.setWidth(std::max(r.width(), std::min(needed, room)));
        }
        w->setGeometry(r);
    }
}

} // namespace pw
