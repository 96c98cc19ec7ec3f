#pragma once
// What owner-drawn controls paint with: rectangles given as the platform gives them
// (right and bottom edges outside), the dotted focus rectangle and the inversion,
// both of which a second call undoes.
#include <QRect>

class QPainter;

// The rectangle from (left, top) to (right, bottom), the right and bottom edges excluded.
QRect EdgeRect(int left, int top, int right, int bottom);
// Every other pixel of the rectangle's edge inverted.
void DrawFocusRect(QPainter& painter, const QRect& rect);
void InvertRect(QPainter& painter, const QRect& rect);
// A one-pixel line in the painter's pen colour from `from` up to, not including, `to`.
void DrawLineTo(QPainter& painter, const QPoint& from, const QPoint& to);
