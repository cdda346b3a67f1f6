/*
 * Runs the composer dialog: a set chooser, eight part lists with random toggles, a scaled preview
 * and saving of the composed sheet. All picture work goes through the LayerStack member.
 * loadSelectedSet reloads the chosen set and refills the lists, and compose pushes each list's
 * current file into the stack and keeps the result in sheet_, which both the preview and saveTo
 * use. Signals are blocked while lists and boxes are filled or changed in bulk, so compose runs
 * once at the end rather than once per change. Warnings go through warn, which uses the injected
 * handler when there is one and a message box otherwise.
 */
#include "ComposerDialog.h"

#include "ImageSetFolder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <chrono>

namespace pastiche {

namespace {

// Captions shown before any set is read; loadSelectedSet replaces them with the set's part names
// or '---'.
const char* const kInitialPartCaptions[kPartCount] = {
    "頭", "頭追加", "上半身", "下半身", "装飾1", "装飾2", "装飾2", "装飾2",
};

// Row 0 of every part list. compose, reload and suggestedFileName each treat only currentRow() > 0
// as a chosen file.
QString noneEntry() { return QStringLiteral("[ なし ]"); }

QString missingSettingsText(const QString& setName)
{
    return QStringLiteral("[ %1 ] フォルダ内にSetting.txtがありません。\nまずこのファイルを作成してください。")
        .arg(setName);
}

QString warningTitle() { return QStringLiteral("警告"); }

// "[ a ], [ b ]", as the messages write names.
QString bracketed(const QStringList& names)
{
    return QStringLiteral("[ ") + names.join(QStringLiteral(" ], [ ")) + QStringLiteral(" ]");
}

// The stem of a part file ("red.png" -> "red").
QString stemOf(const QString& fileName)
{
    // Only a .png suffix in any case is cut: 'Red.PNG' gives 'Red', while 'red.jpg' stays whole.
    return fileName.endsWith(u".png", Qt::CaseInsensitive) ? fileName.left(fileName.size() - 4) : fileName;
}

std::uint32_t clockSeed()
{
    // The clock's tick count cut to its low 32 bits; it is used only when the constructor gets no
    // seed.
    return std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

// Shows the composed sheet centred, doubled when asked.
class PreviewWidget : public QWidget {
public:
    explicit PreviewWidget(QWidget* parent) : QWidget(parent) {}

    // The minimum size lets the scroll area show scroll bars once the scaled sheet is larger than
    // the view. A null sheet asks for no room.
    void setSheet(const QImage& sheet, int scale)
    {
        sheet_ = sheet;
        scale_ = scale;
        setMinimumSize(sheet_.isNull() ? QSize(0, 0) : sheet_.size() * scale_);
        update();
    }

protected:
    // The sheet over a checkerboard, in a thin frame, so that its size and its
    // transparent edges can be seen.
    void paintEvent(QPaintEvent*) override
    {
        if (sheet_.isNull())
            return;
        // Centres the scaled sheet: a 64x48 sheet at scale 2 in a 400x300 widget is drawn at (136,
        // 102), 128x96 in size.
        const QSize shown = sheet_.size() * scale_;
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        QPainter painter(this);
        // The clip stops the last row and column of squares from spilling past the sheet when its
        // size is not a multiple of kChecker.
        painter.setClipRect(target);
        // Squares alternate by the parity of column plus row, counted in kChecker steps from the
        // sheet's corner.
        for (int y = 0; y < shown.height(); y += kChecker)
            for (int x = 0; x < shown.width(); x += kChecker)
                painter.fillRect(target.x() + x, target.y() + y, kChecker, kChecker,
                                 QColor::fromRgb((x / kChecker + y / kChecker) % 2 ? kCheckerDark : kCheckerLight));
        // No smoothing, so doubling keeps hard pixel edges.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, sheet_);
        // Clipping is lifted because the frame lies just outside the target on every side and
        // would otherwise be cut away.
        painter.setClipping(false);
        painter.setPen(QColor::fromRgb(kFrame));
        painter.drawRect(target.adjusted(-1, -1, 0, 0));
    }

public:
    static constexpr int kChecker = 8;
    static constexpr QRgb kCheckerLight = 0xFFFFFFFF;
    static constexpr QRgb kCheckerDark = 0xFFCCCCCC;
    static constexpr QRgb kFrame = 0xFF606060;

private:
    QImage sheet_;
    int scale_ = 1;
};

// The generator is seeded first. After that the order matters: buildControls creates the widgets
// that fillSetList and loadSelectedSet fill.
ComposerDialog::ComposerDialog(const QString& graphicsDir, WarningHandler warn,
                               std::optional<std::uint32_t> seed, QWidget* parent)
    : QDialog(parent)
    , graphicsDir_(graphicsDir)
    , warn_(std::move(warn))
    , random_(seed ? *seed : clockSeed())
{
    setWindowTitle(QStringLiteral("Pastiche %1").arg(QStringLiteral(PASTICHE_VERSION)));
    // Every slot starts out wanting random composition, matching the boxes, which are built
    // checked.
    randomWanted_.fill(true);
    buildControls();
    // fillSetList blocks the combo box's signals, so the set is loaded by the explicit call below
    // rather than through currentIndexChanged.
    fillSetList(QStringLiteral("デフォルト"));
    loadSelectedSet();
}

ComposerDialog::~ComposerDialog() = default;

void ComposerDialog::buildControls()
{
    auto* setGroup = new QGroupBox(QStringLiteral("画像セット"), this);
    setList_ = new QComboBox(setGroup);
    setList_->setObjectName(QStringLiteral("setList"));
    setList_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setList_->setMinimumWidth(200);
    auto* setLayout = new QHBoxLayout(setGroup);
    setLayout->addWidget(setList_);
    setLayout->addStretch();

    auto* partsGrid = new QGridLayout;
    // Four slots to a row: slot p goes to row p / 4 and column p % 4, so p = 5 lands in row 1,
    // column 1.
    for (int p = 0; p < kPartCount; ++p) {
        const QString n = QString::number(p + 1);
        partLabels_[p] = new QLabel(QString::fromUtf8(kInitialPartCaptions[p]), this);
        partLabels_[p]->setObjectName(QStringLiteral("partLabel") + n);
        partLists_[p] = new QListWidget(this);
        partLists_[p]->setObjectName(QStringLiteral("partList") + n);
        partLists_[p]->setFixedSize(140, 120);
        randomBoxes_[p] = new QCheckBox(QStringLiteral("ﾗﾝﾀﾞﾑ"), this);
        randomBoxes_[p]->setObjectName(QStringLiteral("randomBox") + n);
        randomBoxes_[p]->setChecked(true);
        // Only user toggles reach this, because loadSelectedSet blocks the box's signals while
        // setting it. The wish therefore survives the box being unchecked and disabled for an
        // unused slot.
        connect(randomBoxes_[p], &QCheckBox::toggled, this, [this, p](bool on) { randomWanted_[p] = on; });

        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(partLabels_[p]);
        cell->addWidget(partLists_[p]);
        cell->addWidget(randomBoxes_[p]);
        partsGrid->addLayout(cell, p / 4, p % 4);

        // Any unblocked change of row recomposes the sheet.
        connect(partLists_[p], &QListWidget::currentRowChanged, this, [this] { compose(); });
    }

    preview_ = new PreviewWidget(this);
    preview_->setObjectName(QStringLiteral("preview"));
    auto* previewArea = new QScrollArea(this);
    previewArea->setWidget(preview_);
    // Resizable, so the preview fills the area and centres the sheet itself, while its minimum
    // size still brings scroll bars for large sheets.
    previewArea->setWidgetResizable(true);
    previewArea->setAlignment(Qt::AlignCenter);
    previewArea->setMinimumSize(400, 280);
    previewArea->setFrameShape(QFrame::StyledPanel);

    doubleSize_ = new QCheckBox(QStringLiteral("2倍表示"), this);
    doubleSize_->setObjectName(QStringLiteral("doubleSize"));
    leftHalf_ = new QCheckBox(QStringLiteral("左半分だけ出力(8方向→4方向化）"), this);
    leftHalf_->setObjectName(QStringLiteral("leftHalf"));
    auto* randomButton = new QPushButton(QStringLiteral("ランダム合成"), this);
    randomButton->setObjectName(QStringLiteral("randomButton"));
    auto* reloadButton = new QPushButton(QStringLiteral("再読み込み"), this);
    reloadButton->setObjectName(QStringLiteral("reloadButton"));
    reloadButton->setShortcut(QKeySequence::Refresh);
    reloadButton->setToolTip(QStringLiteral("画像セットとパーツのファイルを読み直します (F5)"));
    auto* generateButton = new QPushButton(QStringLiteral("画像生成"), this);
    generateButton->setObjectName(QStringLiteral("generateButton"));
    auto* closeButton = new QPushButton(QStringLiteral("終了"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* note = new QLabel(QStringLiteral("※「ランダム」のチェックが入っている欄のみ、\n　 「ランダム合成」で変化します。"), this);
    note->setObjectName(QStringLiteral("note"));
    // With no auto-default button, Enter in the dialog does not press one of these buttons.
    for (QPushButton* b : {randomButton, reloadButton, generateButton, closeButton})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(randomButton);
    buttons->addWidget(reloadButton);
    buttons->addWidget(generateButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);

    auto* right = new QVBoxLayout;
    right->addWidget(previewArea, 1);
    right->addWidget(doubleSize_);
    right->addWidget(leftHalf_);
    right->addLayout(buttons);
    right->addWidget(note);

    auto* left = new QVBoxLayout;
    left->addWidget(setGroup);
    left->addLayout(partsGrid);
    left->addStretch();

    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right, 1);

    // The about entry; a dialog has no system menu here, so it sits in the
    // dialog's context menu.
    auto* about = new QAction(QStringLiteral("バージョン情報 Pastiche(&A)..."), this);
    about->setObjectName(QStringLiteral("aboutAction"));
    connect(about, &QAction::triggered, this, &ComposerDialog::showAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Choosing another set reloads it, which refills the lists and recomposes.
    connect(setList_, &QComboBox::currentIndexChanged, this, [this] { loadSelectedSet(); });
    connect(doubleSize_, &QCheckBox::toggled, this, [this] { compose(); });
    connect(leftHalf_, &QCheckBox::toggled, this, [this] { compose(); });
    connect(randomButton, &QPushButton::clicked, this, &ComposerDialog::randomCompose);
    connect(reloadButton, &QPushButton::clicked, this, &ComposerDialog::reload);
    connect(generateButton, &QPushButton::clicked, this, &ComposerDialog::generate);
    // Close only rejects the dialog; nothing is saved.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Rebuilds the set box with its signals blocked, so choosing an entry here never loads a set and
// callers load it themselves. Each item shows '[name]' and carries the plain name as its data.
void ComposerDialog::fillSetList(const QString& preferred)
{
    const QSignalBlocker block(setList_);
    setList_->clear();
    const QStringList sets = listImageSets(graphicsDir_);
    for (const QString& name : sets)
        setList_->addItem(u'[' + name + u']', name);
    // With no sets the box stays empty, and its current data reads as an empty string, which
    // loadSelectedSet treats as no set.
    if (sets.isEmpty()) {
        warn(warningTitle(),
             QStringLiteral("[ %1 ] に画像セットのフォルダがありません。").arg(QDir::toNativeSeparators(graphicsDir_)));
        return;
    }
    // Order of choice: the preferred name, then 'デフォルト', then the first set.
    qsizetype index = sets.indexOf(preferred);
    if (index < 0)
        index = sets.indexOf(QStringLiteral("デフォルト"));
    setList_->setCurrentIndex(index >= 0 ? int(index) : 0);
}

// A failed load gives one warning and stops there. After a successful load, up to two more
// warnings may follow: one for refused part names, one for used slots without a folder.
void ComposerDialog::warnAboutLoad(const QString& setName, LayerStack::LoadStatus status)
{
    switch (status) {
    case LayerStack::LoadStatus::MissingSet:
        warn(warningTitle(), QStringLiteral("[ %1 ] フォルダが見つかりません。\n"
                                            "「再読み込み」で画像セットの一覧を読み直してください。")
                                 .arg(setName));
        return;
    case LayerStack::LoadStatus::MissingSettings:
        warn(warningTitle(), missingSettingsText(setName));
        return;
    case LayerStack::LoadStatus::UnreadableSettings:
        warn(warningTitle(), QStringLiteral("[ %1 ] フォルダ内のSetting.txtを読み込めません。").arg(setName));
        return;
    case LayerStack::LoadStatus::Loaded:
        break;
    }
    const SetSettings& settings = stack_.settings();
    if (!settings.refusedNames.isEmpty())
        warn(warningTitle(), QStringLiteral("[ %1 ] のSetting.txtのパーツ名 %2 はフォルダ名として使えないため、"
                                            "無視しました。")
                                 .arg(setName, bracketed(settings.refusedNames)));
    QStringList missing;
    for (int p = 0; p < kPartCount; ++p)
        if (settings.parts[p].used() && stack_.partFolder(p).isEmpty())
            missing << settings.parts[p].name;
    if (!missing.isEmpty())
        warn(warningTitle(), QStringLiteral("[ %1 ] フォルダ内に パーツのフォルダ %2 がありません。")
                                 .arg(setName, bracketed(missing)));
}

// An empty set name swaps in a fresh LayerStack, so nothing from the earlier set stays in the
// stack or the lists.
void ComposerDialog::loadSelectedSet()
{
    const QString setName = setList_->currentData().toString();
    if (!setName.isEmpty())
        warnAboutLoad(setName, stack_.loadSet(graphicsDir_, setName));
    else
        stack_ = LayerStack{};
    const SetSettings& settings = stack_.settings();

    for (int p = 0; p < kPartCount; ++p) {
        QListWidget* list = partLists_[p];
        // Blocking both widgets keeps clear, addItem, setCurrentRow and setChecked from firing
        // compose or overwriting randomWanted_ while the slot is refilled.
        const QSignalBlocker block(list);
        const QSignalBlocker blockBox(randomBoxes_[p]);
        list->clear();
        list->addItem(noneEntry());
        const PartSlot& slot = settings.parts[p];
        partLabels_[p]->setText(slot.used() ? slot.name : QStringLiteral("---"));
        list->setEnabled(slot.used());
        // An unused slot takes no part in random composition.
        randomBoxes_[p]->setEnabled(slot.used());
        // An unused slot shows unchecked, but randomWanted_ keeps the wish, so it comes back when
        // a later set uses the slot.
        randomBoxes_[p]->setChecked(slot.used() && randomWanted_[p]);
        if (slot.used()) {
            for (const QString& file : stack_.partFiles(p)) {
                auto* item = new QListWidgetItem(file, list);
                // The file name is stored again as UserRole data, and compose, reload and
                // suggestedFileName read that rather than the shown text.
                item->setData(Qt::UserRole, file);
            }
        }
        // Every list starts at the none row.
        list->setCurrentRow(0);
    }
    {
        const QSignalBlocker block(doubleSize_);
        // Set from the sheet size each time a set loads. The signal is blocked because compose
        // runs just below anyway.
        doubleSize_->setChecked(wantsDoubleSize(settings.xsize, settings.ysize));
    }
    compose();
}

// Remembers the set, each chosen file and the double-size box, then reloads everything. The
// choices are put back only if the same set is still selected, and files no longer listed stay at
// none.
void ComposerDialog::reload()
{
    const QString setName = setList_->currentData().toString();
    std::array<QString, kPartCount> chosen;
    for (int p = 0; p < kPartCount; ++p)
        if (const QListWidgetItem* item = partLists_[p]->currentItem(); item && partLists_[p]->currentRow() > 0)
            chosen[p] = item->data(Qt::UserRole).toString();
    const bool doubled = doubleSize_->isChecked();
    fillSetList(setName);
    // Forget what was read, so that changed files are read again.
    stack_ = LayerStack{};
    loadSelectedSet();
    // If the set is gone, fillSetList chose another one, and the old choices do not belong to it.
    if (setList_->currentData().toString() != setName)
        return;
    for (int p = 0; p < kPartCount; ++p) {
        const auto found = partLists_[p]->findItems(chosen[p], Qt::MatchExactly);
        // Slots whose choice was none, or whose file has gone, keep the none row that
        // loadSelectedSet set.
        if (!chosen[p].isEmpty() && !found.isEmpty()) {
            const QSignalBlocker block(partLists_[p]);
            partLists_[p]->setCurrentItem(found.front());
        }
    }
    {
        const QSignalBlocker block(doubleSize_);
        // Brings back the user's double-size setting, which loadSelectedSet reset from the sheet
        // size.
        doubleSize_->setChecked(doubled);
    }
    compose();
}

// Unused slots are skipped. Each used slot gets its current file, or an empty string for the none
// row, so switching back to none clears that part.
void ComposerDialog::compose()
{
    for (int p = 0; p < kPartCount; ++p) {
        if (!stack_.settings().parts[p].used())
            continue;
        const QListWidgetItem* item = partLists_[p]->currentItem();
        const int row = partLists_[p]->currentRow();
        stack_.select(p, row > 0 && item ? item->data(Qt::UserRole).toString() : QString());
    }
    // sheet_ stays unscaled; only the preview doubles it.
    sheet_ = stack_.compose(leftHalf_->isChecked());
    preview_->setSheet(sheet_, doubleSize_->isChecked() ? 2 : 1);
}

// A slot keeps its choice when its box is unchecked, which holds for every unused slot, or when it
// lists only the none row. Each slot takes a fresh 32-bit draw, so a fixed seed repeats the same
// sequence of choices.
void ComposerDialog::randomCompose()
{
    for (int p = 0; p < kPartCount; ++p) {
        QListWidget* list = partLists_[p];
        if (!randomBoxes_[p]->isChecked() || list->count() <= 1)
            continue;
        // Blocked so that compose runs once after all slots have changed, not once per slot.
        const QSignalBlocker block(list);
        list->setCurrentRow(randomSelection(std::uint32_t(random_()), list->count()));
    }
    compose();
}

// True when the sheet for the current half setting has some area. Otherwise it warns, telling a
// usable size whose left half has no width apart from a size outside 1 to kMaxSheetSide.
bool ComposerDialog::checkSheetUsable()
{
    const SetSettings& s = stack_.settings();
    if (!stack_.sheetSize(leftHalf_->isChecked()).isEmpty())
        return true;
    if (stack_.sizeUsable()) {
        warn(warningTitle(), QStringLiteral("Xsize: %1 の画像は左半分の幅が 0 になるため、"
                                            "「左半分だけ出力」では画像を生成できません。")
                                 .arg(s.xsize));
        return false;
    }
    warn(warningTitle(),
         QStringLiteral("setting.txt の画像サイズ (Xsize: %1, Ysize: %2) が正しくないため、画像を生成できません。\n"
                        "Xsize と Ysize は 1 から %3 までで指定してください。")
             .arg(s.xsize)
             .arg(s.ysize)
             .arg(kMaxSheetSide));
    return false;
}

void ComposerDialog::generate()
{
    if (!checkSheetUsable())
        return;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setNameFilters({QStringLiteral("PNGファイル (*.png)"), QStringLiteral("All files(*.*)")});
    // Asking before overwriting an existing file stays on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The first save starts in the pictures folder, or in the home folder when that is missing;
    // later saves start where the last one went.
    if (lastSaveDir_.isEmpty()) {
        lastSaveDir_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (lastSaveDir_.isEmpty() || !QFileInfo(lastSaveDir_).isDir())
            lastSaveDir_ = QDir::homePath();
    }
    dialog.setDirectory(lastSaveDir_);
    dialog.selectFile(suggestedFileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    // The folder is remembered even if writing then fails.
    lastSaveDir_ = QFileInfo(path).absolutePath();
    saveTo(path);
}

bool ComposerDialog::saveTo(const QString& path)
{
    // Checked here as well, because saveTo is public and can be called without going through
    // generate.
    if (!checkSheetUsable())
        return false;
    QString why;
    // Writes sheet_ as last composed; no new composition is made.
    if (writeSheetPng(sheet_, path, &why))
        return true;
    warn(warningTitle(),
         QStringLiteral("画像を保存できませんでした。\n%1\n%2").arg(QDir::toNativeSeparators(path), why));
    return false;
}

// The set name comes first, then the stem of each chosen file in slot order, joined by '_'. Empty
// pieces, as from no set, are dropped, and 'sheet.png' is used when nothing is left. Set 'A' with
// 'red.png' and 'long.png' chosen gives 'A_red_long.png'.
QString ComposerDialog::suggestedFileName() const
{
    QStringList parts{setList_->currentData().toString()};
    for (int p = 0; p < kPartCount; ++p)
        if (const QListWidgetItem* item = partLists_[p]->currentItem(); item && partLists_[p]->currentRow() > 0)
            parts << stemOf(item->data(Qt::UserRole).toString());
    parts.removeAll(QString());
    return (parts.isEmpty() ? QStringLiteral("sheet") : parts.join(u'_')) + QStringLiteral(".png");
}

void ComposerDialog::showAbout()
{
    QMessageBox::about(this, QStringLiteral("バージョン情報 Pastiche"),
                       QStringLiteral("Pastiche Version %1\nキャラクター画像合成ツール")
                           .arg(QStringLiteral(PASTICHE_VERSION)));
}

// With no handler given, it falls back to a modal message box over the dialog.
void ComposerDialog::warn(const QString& title, const QString& text)
{
    if (warn_)
        warn_(title, text);
    else
        QMessageBox::warning(this, title, text);
}

}  // namespace pastiche
