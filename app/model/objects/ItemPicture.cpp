/*
 * Shows a bitmap stretched into the object's rectangle, or a placeholder while there is no valid
 * one. A picture comes from the chooser on placement, an archive, a copied object or the settings
 * page, and PictureChanged then marks the cached rendering stale so that the next Draw rebuilds
 * it. For undo, AddSettingsPages takes a backup before the page gets at the picture, and
 * ApplySettings passes it on once a usable picture is confirmed.
 */
#include "app/model/objects/ItemPicture.h"

#include "app/model/document/FormFile.h"
#include "app/model/settings/ObjSettPageList.h"
#include "app/model/settings/PicturePage.h"
#include "app/model/undo/ItemBackup.h"

#include "platform/Dc.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

// One chooser serves all picture objects. It is empty until SetPictureChooser fills it, which is
// why OnPlaced tests it before the call.
C_ItemPicture::PictureChooser& Chooser() {
    static C_ItemPicture::PictureChooser chooser;
    return chooser;
}

} // namespace

void C_ItemPicture::SetPictureChooser(PictureChooser chooser) {
    Chooser() = std::move(chooser);
}

C_ItemPicture::C_ItemPicture() : C_ItemPicture(KIND_PICTURE, 320) {}

C_ItemPicture::C_ItemPicture(std::uint8_t kind, int placeholderId)
    : C_Item(kind), m_nPlaceholderId(placeholderId) {}

C_ItemPicture::C_ItemPicture(const C_ItemPicture& other)
    : C_Item(other), m_nPlaceholderId(other.m_nPlaceholderId) {
    CopyFrom(other);
}

C_ItemPicture& C_ItemPicture::operator=(const C_ItemPicture& other) {
    // Without this test an object assigned to itself would clear its bitmap before copying it.
    if (this != &other) {
        C_Item::operator=(other);
        m_picture.Clear();
        m_placeholder = QImage();
        CopyFrom(other);
    }
    return *this;
}

C_ItemPicture::~C_ItemPicture() = default;

void C_ItemPicture::CopyFrom(const C_ItemPicture& other) {
    other.m_picture.CloneBitmap(&m_picture);
    m_nStatus = other.m_nStatus;
    // The rendering isn't copied; Draw makes a new one from the cloned bitmap.
    m_rendering = QImage();
    PictureChanged();
}

void C_ItemPicture::PictureChanged() {
    m_nPictureWidth = m_picture.GetWidth();
    m_nPictureHeight = m_picture.GetHeight();
    m_bNeedsRendering = true;
}

std::unique_ptr<C_Backup> C_ItemPicture::CreateBackup() {
    return std::make_unique<Tbackup<C_ItemPicture>>(this);
}

void C_ItemPicture::Serialize(pw::Archive& ar) {
    C_Item::Serialize(ar);
    m_picture.Serialize(ar);
    if (ar.isLoading()) {
        // The status is not read from the archive but worked out from the bitmap just loaded.
        m_nStatus = m_picture.IsValid() == 1 ? 0 : -1;
        PictureChanged();
    }
    SerializeEndMarker(ar);
}

int C_ItemPicture::LoadPicture(const QString& path) {
    // A failed load changes the status but doesn't mark the rendering stale. The status lasts
    // until the next Draw, which sets it afresh from IsValid.
    m_nStatus = m_picture.LoadImage(path);
    if (m_nStatus == 0)
        PictureChanged();
    return m_nStatus;
}

unsigned C_ItemPicture::OnPlaced() {
    if (Chooser()) {
        const QString path = Chooser()();
        // With an empty path nothing is loaded, and the object goes on as it was.
        if (!path.isEmpty())
            LoadPicture(path);
    }
    return 0;
}

QImage C_ItemPicture::PlaceholderImage(int id) {
    // Id 374 gets a wide image and other ids a square one. The resource image is scaled to this
    // size, and the painted substitute uses it too.
    const QSize size = id == 374 ? QSize(154, 78) : QSize(98, 98);
    const QString file = QStringLiteral(":/pwres/bitmaps/%1.svg").arg(id);
    if (QFile::exists(file)) {
        QImageReader reader(file);
        reader.setScaledSize(size);
        QImage image = reader.read();
        if (!image.isNull())
            return image.convertToFormat(QImage::Format_RGB32);
    }
    // Without the resource library: a framed grey square with a cross, or a striped sample symbol.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    if (id == 374) {
        // Bars start every 3 pixels from x = 4, and each third one is 2 pixels wide instead of 1:
        // x / 3 is 1, 2, 3 at x = 4, 7, 10, so the first wide bar is at 10 and the next at 19.
        for (int x = 4; x < size.width() - 4; x += 3)
            p.fillRect(QRect(x, 4, (x / 3) % 3 == 0 ? 2 : 1, size.height() - 8), Qt::black);
    } else {
        p.fillRect(image.rect().adjusted(1, 1, -1, -1), QColor(192, 192, 192));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        p.drawLine(0, 0, size.width() - 1, size.height() - 1);
        p.drawLine(0, size.height() - 1, size.width() - 1, 0);
    }
    return image;
}

void C_ItemPicture::Draw(pw::Dc* dc) {
    const DocRect r = GetRect();
    if (m_picture.IsValid() == 1) {
        m_nStatus = 0;
        m_nPictureWidth = m_picture.GetWidth();
        m_nPictureHeight = m_picture.GetHeight();
        // Converts only after a change or when no image is held, so repeated drawing reuses the
        // rendering.
        if (m_bNeedsRendering || m_rendering.isNull()) {
            m_rendering = m_picture.ToImage();
            m_bNeedsRendering = false;
        }
    } else {
        m_nStatus = -1;
    }
    // Stretched to the rectangle; the proportions are not kept.
    if (m_nStatus != 0) {
        // Made on first need and kept, so an object with a valid picture never builds one here.
        if (m_placeholder.isNull())
            m_placeholder = PlaceholderImage(m_nPlaceholderId);
        dc->stretchImage(r.ToQRect(), m_placeholder);
    } else {
        dc->stretchImage(r.ToQRect(), m_rendering, QRect(0, 0, m_nPictureWidth, m_nPictureHeight));
    }
}

void C_ItemPicture::AddSettingsPages(C_ObjSettPageList& list) {
    C_Item::AddSettingsPages(list);
    // Has to be taken before the page is attached, because the page gets a pointer to the object's
    // own bitmap and not a copy.
    m_pPendingBackup = CreateBackup();
    auto page = std::make_unique<C_PicturePage>();
    page->AttachPicture(&m_picture);
    list.AddPage(std::move(page));
}

void C_ItemPicture::ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) {
    std::unique_ptr<C_Backup> parent;
    C_Item::ApplySettings(list, out ? &parent : nullptr);
    std::unique_ptr<C_Backup> own;
    auto* page = list.Find<C_PicturePage>(IDD_PICTURE_PAGE);
    // Only the page this object offered carries its picture back: a page merged from another
    // object's belongs to that object. A picture loaded into an object that had none counts too.
    if (page && page->GetPicture() == &m_picture) {
        page->OnOK();
        if (m_picture.IsValid() == 1)
            m_nStatus = 0;
    }
    if (page && m_nStatus == 0) {
        // The backup from AddSettingsPages is handed over when the caller wants one; otherwise the
        // reset below drops it. Either way it can't serve a second time.
        if (out)
            own = std::move(m_pPendingBackup);
        m_pPendingBackup.reset();
        PictureChanged();
        m_rendering = QImage();
    }
    if (out)
        *out = ChainBackup(std::move(own), std::move(parent));
}
