#pragma once

#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace kerplin {

// A row of `widgets`, `spacing` apart, between two stretches, so it stands centred where it is
// laid out: the profile page's name, editor and pet lines.
QHBoxLayout* centredRow(std::initializer_list<QWidget*> widgets, int spacing);

} // namespace kerplin
