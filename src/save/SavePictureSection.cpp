// The picture section: an int16 count, then one record per picture.
#include "save/SaveFormat.h"

#include "save/SaveFields.h"

namespace save {

namespace {

// The fewest bytes a picture record of the oldest layout takes.
constexpr size_t kMinPictureBytes = 4 + 2 + 2 + 2 + 2 + 4 * 16;

} // namespace

// Only the first kMaxSavedPictures are written: with 5 more than that, droppedPictures grows by 5,
// and the count fits the int16 field.
void writePictureSection(data::DataWriter& w, const std::vector<PictureRecord>& pictures, SaveWriteReport& report) {
    const size_t n = std::min(pictures.size(), kMaxSavedPictures);
    report.droppedPictures += (int)(pictures.size() - n);
    w.i16((int16_t)n);
    for (size_t i = 0; i < n; ++i) {
        const PictureRecord& p = pictures[i];
        w.i32(p.number);
        w.u8(p.erasing);
        w.u8(p.removeRequest);
        w.i16(p.anchor);
        // The kind is stored as two flags; the text follows only for text pictures.
        w.u8(p.kind == PictureRecordKind::Text);
        w.u8(p.kind == PictureRecordKind::Window);
        if (p.kind == PictureRecordKind::Text) fields::putText(w, p.text, report);
        fields::putText(w, p.source, report);
        for (int32_t v : {p.x, p.y, p.splitX, p.splitY, p.pattern, p.opacity, p.blend, p.remaining, p.total, p.zoomX,
                          p.zoomY, p.angle})
            w.i32(v);
        fields::putArray(w, p.tint);
        fields::putArray(w, p.tintStart);
        fields::putArray(w, p.colourChange);
        fields::putArray(w, p.offsetMove);
        fields::putArray(w, p.zoomEffect);
        w.u8(p.mapRelative);
    }
}

bool readPictureSection(data::DataReader& r, int version, std::vector<PictureRecord>& pictures) {
    const int16_t n = r.i16();
    // The bound uses the oldest layout's size, the smallest a record can be, so a valid count of
    // newer, larger records is never refused.
    if (!r.ok() || n < 0 || (size_t)n > r.remaining() / kMinPictureBytes) {
        r.markDamaged();
        return false;
    }
    pictures.assign((size_t)n, PictureRecord{});
    for (PictureRecord& p : pictures) {
        p.number = r.i32();
        p.erasing = r.u8();
        p.removeRequest = r.u8();
        p.anchor = r.i16();
        const bool isText = r.u8() != 0;
        const bool isWindow = r.u8() != 0;
        // The text flag wins when both flags are set.
        p.kind = isText ? PictureRecordKind::Text : isWindow ? PictureRecordKind::Window : PictureRecordKind::Image;
        if (isText) p.text = r.saveString();
        p.source = r.saveString();
        for (int32_t* v : {&p.x, &p.y, &p.splitX, &p.splitY, &p.pattern, &p.opacity, &p.blend, &p.remaining, &p.total,
                           &p.zoomX, &p.zoomY, &p.angle})
            *v = r.i32();
        fields::takeArray(r, p.tint);
        fields::takeArray(r, p.tintStart);
        // Change, offset and zoom effects exist from version 105 and the map-relative flag from
        // 107; older files keep the defaults of PictureRecord{}.
        if (version >= 105) {
            fields::takeArray(r, p.colourChange);
            fields::takeArray(r, p.offsetMove);
            fields::takeArray(r, p.zoomEffect);
        }
        if (version >= 107) p.mapRelative = r.u8();
        // Each record is checked once it is complete, stopping at the first one that ran past the
        // end.
        if (!r.ok()) return false;
    }
    return true;
}

} // namespace save
