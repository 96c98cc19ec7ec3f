#pragma once
// One file dropped on the main window or named on the command line.
#include <QPoint>

#include <string>

class TFileDrop {
public:
    TFileDrop(std::string fileName, QPoint point, bool inClientArea)
        : FileName(std::move(fileName)), Point(point), InClientArea(inClientArea) {}

    const std::string& GetFileName() const { return FileName; }
    QPoint GetPoint() const { return Point; }
    bool IsInClientArea() const { return InClientArea; }

private:
    std::string FileName;
    QPoint Point;
    bool InClientArea;
};
