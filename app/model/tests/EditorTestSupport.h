#pragma once

#include "app/model/document/Services.h"
#include "app/model/editors/EditorWindow.h"
#include "app/model/editors/FillHelperControl.h"

#include "platform/Dc.h"
#include "platform/TextPlacement.h"

#include <QImage>

#include <utility>
#include <vector>

// A window that records what the editor asks of it.
class RecordingWindow : public EditorWindow {
public:
    void Show(bool show) override { visible = show; }
    bool IsVisible() const override { return visible; }
    void SetFocus() override { ++focusRequests; }
    void Invalidate() override { ++invalidations; }
    void Beep() override { ++beeps; }
    void CaptureMouse(bool capture) override { captured = capture; }
    void PassKeyToParent(int key, Qt::KeyboardModifiers modifiers) override {
        passed.emplace_back(key, modifiers);
    }
    void CaretChanged() override { ++caretChanges; }
    QImage TakeSnapshot() override { return snapshot; }

    bool visible = false;
    bool captured = false;
    int focusRequests = 0;
    int invalidations = 0;
    int beeps = 0;
    int caretChanges = 0;
    std::vector<std::pair<int, Qt::KeyboardModifiers>> passed;
    QImage snapshot;
};

// A view that makes recording windows.
class RecordingHost : public EditorHost, public EditorWindowHost {
public:
    std::unique_ptr<EditorWindow> CreateEditorWindow(C_FillHelperControl* editor, const QRect& deviceRect,
                                                     unsigned id) override {
        (void)editor;
        lastRect = deviceRect;
        lastId = id;
        if (refuse)
            return nullptr;
        auto w = std::make_unique<RecordingWindow>();
        w->snapshot = snapshot;
        window = w.get();
        return w;
    }
    QRect GetClientRect() const override { return client; }
    int GetListItemHeight() const override { return itemHeight; }
    void ListChanged(C_FillHelperControl* editor) override {
        (void)editor;
        ++listChanges;
    }

    RecordingWindow* window = nullptr;
    QRect lastRect;
    unsigned lastId = 0;
    bool refuse = false;
    QImage snapshot;
    QRect client{0, 0, 800, 600};
    int itemHeight = 16;
    int listChanges = 0;
};

struct RecordingSink : C_FillHelperControl::FILL_NOTIFY_SINK {
    void EndEditing() override { ++ends; }
    int ends = 0;
};

// A device context of the text mapping: one logical unit per device pixel, so editor coordinates
// and window pixels agree.
inline pw::Dc& PixelDc() {
    static pw::Dc dc(600, 600, QSize(5000, 5000));
    return dc;
}

// The advance of one character of a monospaced face at a cell height, on the reference device.
inline int MonoAdvance(int size) {
    QList<int> w;
    pw::GetRefCharacterPlacement(pw::Font(QStringLiteral("Courier New"), size), QStringLiteral("x"), w);
    return w[0];
}

// Non-white pixels of an image: their bounding box.
inline QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}
