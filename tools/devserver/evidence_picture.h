#pragma once

#include <QByteArray>

// A small PNG for a dispute's evidence address: one colour picked from the name, so two pictures
// of a dispute look different and the same address always gives the same bytes.
namespace EvidencePicture {
QByteArray png(const QByteArray &name, int width = 96, int height = 64);
}
