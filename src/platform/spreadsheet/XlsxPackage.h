// The zip container of an Office Open XML workbook: its parts by name, kept in their stored
// order, read from and written to disk whole.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace quenlo::platform::spreadsheet {

class XlsxPackage {
public:
    // Throws model::RuntimeError when the file is missing or is not a readable zip container.
    static XlsxPackage read(const QString &path);

    // The whole container as bytes; parts keep their order, new parts come last.
    QByteArray toBytes() const;
    // Writes the container through a temporary file in the target's folder that is renamed
    // over the target only once complete, so a failed save leaves the previous file intact.
    // Throws model::RuntimeError on failure.
    void write(const QString &path) const;

    // Part names are compared without letter case, as the container format asks.
    bool contains(const QString &name) const;
    QByteArray part(const QString &name) const; // empty when missing
    void setPart(const QString &name, const QByteArray &data);
    void removePart(const QString &name);
    std::vector<QString> names() const;

private:
    struct Part {
        QString name;
        QByteArray data;
    };
    std::vector<Part> parts_;
    QHash<QString, size_t> index_; // lower-case name -> position in parts_
};

} // namespace quenlo::platform::spreadsheet
