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

const char* const kInitialPartCaptions[kPartCount] = {
    "頭", "頭追加", "上半身", "下半身", "装飾1", "装飾2", "装飾2", "装飾2",
};

QString noneEntry() { return QStringLiteral("[ なし ]"); }

QString missingSettingsText(const QString& setName)
{
    return QStringLiteral("[ %1 ] フォルダ内にSetting.txtがありません。\nまずこのファイルを作成してください。")
        .arg(setName);
}

std::uint32_t clockSeed()
{
    return std::uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace

// Shows the composed sheet centred, doubled when asked, over the dialog's
// own background so that transparent pixels look as they will in a game.
class PreviewWidget : public QWidget {
public:
    explicit PreviewWidget(QWidget* parent) : QWidget(parent) {}

    void setSheet(const QImage& sheet, int scale)
    {
        sheet_ = sheet;
        scale_ = scale;
        setMinimumSize(sheet_.isNull() ? QSize(0, 0) : sheet_.size() * scale_);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (sheet_.isNull())
            return;
        const QSize shown = sheet_.size() * scale_;
        const QRect target(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, sheet_);
    }

private:
    QImage sheet_;
    int scale_ = 1;
};

ComposerDialog::ComposerDialog(const QString& graphicsDir, WarningHandler warn,
                               std::optional<std::uint32_t> seed, QWidget* parent)
    : QDialog(parent)
    , graphicsDir_(graphicsDir)
    , warn_(std::move(warn))
    , random_(seed ? *seed : clockSeed())
{
    setWindowTitle(QStringLiteral("Pastiche %1").arg(QStringLiteral(PASTICHE_VERSION)));
    buildControls();
    fillSetList();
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

        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        cell->addWidget(partLabels_[p]);
        cell->addWidget(partLists_[p]);
        cell->addWidget(randomBoxes_[p]);
        partsGrid->addLayout(cell, p / 4, p % 4);

        connect(partLists_[p], &QListWidget::currentRowChanged, this, [this] { compose(); });
    }

    preview_ = new PreviewWidget(this);
    preview_->setObjectName(QStringLiteral("preview"));
    auto* previewArea = new QScrollArea(this);
    previewArea->setWidget(preview_);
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
    auto* generateButton = new QPushButton(QStringLiteral("画像生成"), this);
    generateButton->setObjectName(QStringLiteral("generateButton"));
    auto* closeButton = new QPushButton(QStringLiteral("終了"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* note = new QLabel(QStringLiteral("※「ランダム」のチェックが入っている欄のみ、\n　 「ランダム合成」で変化します。"), this);
    note->setObjectName(QStringLiteral("note"));
    for (QPushButton* b : {randomButton, generateButton, closeButton})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(randomButton);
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

    connect(setList_, &QComboBox::currentIndexChanged, this, [this] { loadSelectedSet(); });
    connect(doubleSize_, &QCheckBox::toggled, this, [this] { compose(); });
    connect(leftHalf_, &QCheckBox::toggled, this, [this] { compose(); });
    connect(randomButton, &QPushButton::clicked, this, &ComposerDialog::randomCompose);
    connect(generateButton, &QPushButton::clicked, this, &ComposerDialog::generate);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ComposerDialog::fillSetList()
{
    const QSignalBlocker block(setList_);
    setList_->clear();
    const QStringList sets = listImageSets(graphicsDir_);
    for (const QString& name : sets)
        setList_->addItem(u'[' + name + u']', name);
    if (sets.isEmpty()) {
        warn(QStringLiteral("警告"),
             QStringLiteral("[ %1 ] に画像セットのフォルダがありません。").arg(QDir::toNativeSeparators(graphicsDir_)));
        return;
    }
    const qsizetype preferred = sets.indexOf(QStringLiteral("デフォルト"));
    setList_->setCurrentIndex(preferred >= 0 ? int(preferred) : 0);
}

void ComposerDialog::loadSelectedSet()
{
    const QString setName = setList_->currentData().toString();
    LayerStack::LoadStatus status = LayerStack::LoadStatus::MissingSet;
    if (!setName.isEmpty()) {
        status = stack_.loadSet(graphicsDir_, setName);
        if (status != LayerStack::LoadStatus::Loaded)
            warn(QStringLiteral("警告"), missingSettingsText(setName));
    } else {
        stack_ = LayerStack{};
    }
    const SetSettings& settings = stack_.settings();

    for (int p = 0; p < kPartCount; ++p) {
        QListWidget* list = partLists_[p];
        const QSignalBlocker block(list);
        list->clear();
        list->addItem(noneEntry());
        const PartSlot& slot = settings.parts[p];
        if (slot.used()) {
            partLabels_[p]->setText(slot.name);
            list->setEnabled(true);
            for (const QString& file : stack_.partFiles(p)) {
                auto* item = new QListWidgetItem(file, list);
                item->setData(Qt::UserRole, file);
            }
        } else {
            partLabels_[p]->setText(QStringLiteral("---"));
            list->setEnabled(false);
        }
        list->setCurrentRow(0);
    }
    {
        const QSignalBlocker block(doubleSize_);
        doubleSize_->setChecked(wantsDoubleSize(settings.xsize, settings.ysize));
    }
    compose();
}

void ComposerDialog::compose()
{
    for (int p = 0; p < kPartCount; ++p) {
        if (!stack_.settings().parts[p].used())
            continue;
        const QListWidgetItem* item = partLists_[p]->currentItem();
        const int row = partLists_[p]->currentRow();
        stack_.select(p, row > 0 && item ? item->data(Qt::UserRole).toString() : QString());
    }
    sheet_ = stack_.compose(leftHalf_->isChecked());
    preview_->setSheet(sheet_, doubleSize_->isChecked() ? 2 : 1);
}

void ComposerDialog::randomCompose()
{
    for (int p = 0; p < kPartCount; ++p) {
        QListWidget* list = partLists_[p];
        if (!randomBoxes_[p]->isChecked() || list->count() <= 1)
            continue;
        const QSignalBlocker block(list);
        list->setCurrentRow(randomSelection(std::uint32_t(random_()), list->count()));
    }
    compose();
}

bool ComposerDialog::checkSheetUsable()
{
    const SetSettings& s = stack_.settings();
    if (!stack_.sheetSize(leftHalf_->isChecked()).isEmpty())
        return true;
    warn(QStringLiteral("警告"),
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
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (lastSaveDir_.isEmpty()) {
        lastSaveDir_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (lastSaveDir_.isEmpty() || !QFileInfo(lastSaveDir_).isDir())
            lastSaveDir_ = QDir::homePath();
    }
    dialog.setDirectory(lastSaveDir_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    lastSaveDir_ = QFileInfo(path).absolutePath();
    saveTo(path);
}

bool ComposerDialog::saveTo(const QString& path)
{
    if (!checkSheetUsable())
        return false;
    QString why;
    if (writeSheetPng(sheet_, path, &why))
        return true;
    warn(QStringLiteral("警告"),
         QStringLiteral("画像を保存できませんでした。\n%1\n%2").arg(QDir::toNativeSeparators(path), why));
    return false;
}

void ComposerDialog::showAbout()
{
    QMessageBox::about(this, QStringLiteral("バージョン情報 Pastiche"),
                       QStringLiteral("Pastiche Version %1\nキャラクター画像合成ツール")
                           .arg(QStringLiteral(PASTICHE_VERSION)));
}

void ComposerDialog::warn(const QString& title, const QString& text)
{
    if (warn_)
        warn_(title, text);
    else
        QMessageBox::warning(this, title, text);
}

}  // namespace pastiche
