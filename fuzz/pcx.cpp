// PCX files: load, paint, save and load again; what was saved must load as the same picture.

#include "FuzzSupport.h"
#include "PictureSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pwfuzz::Init();
    CKV_Bitmap picture;
    if (picture.LoadPCX(pwfuzz::WriteScratchFile(pwfuzz::Bytes(data, size), "pcx")) != 0)
        return 0;
    if (!picture.IsValid())
        pwfuzz::Fail("a PCX that loaded gives no picture");
    pwfuzz::Paint(picture);
    const QString out = pwfuzz::WriteScratchFile(QByteArray(), "out.pcx");
    if (picture.SavePCX(out, 1) != 0)
        pwfuzz::Fail("a loaded PCX does not save");
    CKV_Bitmap back;
    if (back.LoadPCX(out) != 0 || !pwfuzz::SamePicture(picture, back))
        pwfuzz::Fail("a saved PCX does not load as the same picture");
    return 0;
}
