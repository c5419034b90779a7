#include "StartUp.h"

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "vcl/Application.h"

void CreateForms(TApplication& application) {
  Program.Form1 = application.CreateForm<TForm1>();
  Program.Form3 = application.CreateForm<TForm3>();
  Program.Form2 = application.CreateForm<TForm2>();
  Program.Form4 = application.CreateForm<TForm4>();
  Program.Form5 = application.CreateForm<TForm5>();
  Program.Form6 = application.CreateForm<TForm6>();
}
