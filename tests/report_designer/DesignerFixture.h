#pragma once

#include "platform/report/DataSet.h"
#include "platform/report/FunctionRegistry.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/TemplateFile.h"
#include "platform/report/designer/DesignCanvas.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/designer/PropertyPanel.h"
#include "support/MessageRecorder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A designer window open on a copy of the delivery-note fixture template, with the two print data sets
// (their columns, no rows) and the capital-amount function.
namespace designertest {

inline QString fixture(const QString& name) {
    return QStringLiteral(KVX_SOURCE_DIR "/tests/") + name;
}

struct PrintData {
    PrintData() {
        header.setFields({QStringLiteral("单据编号"), QStringLiteral("客户名称"), QStringLiteral("送货日期"),
                          QStringLiteral("备注")});
        details.setFields({QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("单价"),
                           QStringLiteral("金额"), QStringLiteral("类别")});
        functions.add(QStringLiteral("function AmtToCN(dAmt: Double): String;"), QStringLiteral("金额"),
                      QStringLiteral("金额的中文大写"));
    }
    QList<const report::DataSet*> sets() const { return {&headerSet, &detailSet}; }

    report::TableDataSource header, details;
    report::DataSet headerSet{QStringLiteral("frxDBDataset1"), &header};
    report::DataSet detailSet{QStringLiteral("frxDBDataset2"), &details};
    report::FunctionRegistry functions;
};

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("ss_sale1.fr3"));
        ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("report/fixtures/note.fr3")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        openWindow();
    }

    void openWindow() {
        window = std::make_unique<report::designer::DesignerWindow>(data.sets(), data.functions);
        ASSERT_EQ(window->open(path), QString());
        // Its own size, larger than the test's screen, where it takes a part of it.
        window->resize(1280, 800);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    report::designer::DesignDocument& doc() { return window->document(); }
    report::designer::DesignCanvas* canvas() { return window->canvas(); }
    report::designer::PropertyPanel* panel() { return window->propertyPanel(); }
    template <typename W> W* editor(const char* name) {
        W* w = panel()->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    int bandIndex(const QString& name) {
        const auto& bands = doc().page().bands;
        for (size_t i = 0; i < bands.size(); ++i)
            if (bands[i].name == name)
                return int(i);
        return -1;
    }
    report::Band& band(const QString& name) { return doc().page().bands[size_t(bandIndex(name))]; }
    // A point of a band, in millimetres from its corner, on the canvas.
    QPoint at(const QString& bandName, double xMm, double yMm) {
        return canvas()->canvasPoint(bandIndex(bandName), QPointF(xMm, yMm));
    }
    QByteArray savedXml() {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    QString path;
    PrintData data;
    kvxtest::MessageRecorder messages{ui::MessageAnswer::No};
    std::unique_ptr<report::designer::DesignerWindow> window;
};

} // namespace designertest
