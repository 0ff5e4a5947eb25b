#pragma once

#include <QFont>
#include <QPaintDevice>
#include <QString>

#include <memory>
#include <vector>

namespace report {

// One run of text that a painter handed to its device: one font face, one line.
struct DrawnTextItem {
    QString text;
    QFont font;
    double left = 0, right = 0; // where the run starts and ends on the line, in device pixels
    double baseline = 0;        // the line's baseline, in device pixels
};

// A paint device that draws nothing and keeps the text items a painter hands it, in order. Painting the same
// pages on it and on another device with the same size and resolution gives the items that device got.
class TextItemRecorder final : public QPaintDevice {
public:
    TextItemRecorder(QSize pixels, int dpi);
    ~TextItemRecorder() override;

    QPaintEngine* paintEngine() const override;
    const std::vector<DrawnTextItem>& items() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
    QSize m_pixels;
    int m_dpi;
};

} // namespace report
