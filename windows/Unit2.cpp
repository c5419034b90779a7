#include "Unit2.h"

TForm2::TForm2()
    : Edit1(new QLineEdit(this)),
      Edit2(new QLineEdit(this)),
      Panel1(new TPanel(this)),
      SpinEdit1(new TSpinEdit(this)),
      SpinEdit2(new TSpinEdit(this)),
      SpinEdit3(new TSpinEdit(this)),
      SpinEdit4(new TSpinEdit(this)),
      Button3(new TButton(QStringLiteral("&OK"), this)) {
  Edit1->setObjectName("Edit1");
  Edit2->setObjectName("Edit2");
  Panel1->setObjectName("Panel1");
  SpinEdit1->setObjectName("SpinEdit1");
  SpinEdit2->setObjectName("SpinEdit2");
  SpinEdit3->setObjectName("SpinEdit3");
  SpinEdit4->setObjectName("SpinEdit4");
  Button3->setObjectName("Button3");
}
