// BMP files: load, paint, save and load again; what was saved must load as the same picture.

#include "FuzzSupport.h"

#include "PictureSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    CKV_Bitmap picture;
    if (picture.LoadBMP(pwfuzz::WriteScratchFile(pwfuzz::Bytes(data, size), "bmp")) != 0)
        return 0;
    if (!picture.IsValid())
        pwfuzz::Fail("a BMP that loaded gives no picture");
    pwfuzz::Paint(picture);
    const QString out = pwfuzz::WriteScratchFile(QByteArray(), "out.bmp");
    if (picture.SaveBMP(out, 1) != 0)
        pwfuzz::Fail("a loaded BMP does not save");
    CKV_Bitmap back;
    if (back.LoadBMP(out) != 0 || !pwfuzz::SamePicture(picture, back))
        pwfuzz::Fail("a saved BMP does not load as the same picture");
    return 0;
}
