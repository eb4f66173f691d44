-- Schema zorva_acad: the school's enrolment register, the least the payables read of it.
-- A title of origin 'C' (academic) names an enrolment in its DOCUMENTO: the enrolment of
-- a person (pessoa) in a series (serie) of a course (curso) a company gives, paid by a
-- contracting person. situacao: 'A' active, 'T' locked, 'C' cancelled, 'F' finished.
CREATE SCHEMA zorva_acad;

CREATE TABLE zorva_acad.pessoa (
  id_pessoa numeric(10) PRIMARY KEY,
  nome      text NOT NULL
);
CREATE TABLE zorva_acad.curso (
  id_curso       numeric(10) PRIMARY KEY,
  descricao      text NOT NULL,
  codigo_empresa numeric(4) NOT NULL REFERENCES zorva_fis.empresa
);
CREATE TABLE zorva_acad.serie (
  id_serie  numeric(10) PRIMARY KEY,
  id_curso  numeric(10) NOT NULL REFERENCES zorva_acad.curso,
  descricao text NOT NULL
);
CREATE TABLE zorva_acad.matricula (
  id_matricula          numeric(10) PRIMARY KEY,
  ano                   numeric(4) NOT NULL,
  id_pessoa             numeric(10) NOT NULL REFERENCES zorva_acad.pessoa,
  id_pessoa_contratante numeric(10) REFERENCES zorva_acad.pessoa,
  id_serie              numeric(10) NOT NULL REFERENCES zorva_acad.serie,
  situacao              varchar(1) NOT NULL DEFAULT 'A' CHECK (situacao IN ('A', 'T', 'C', 'F'))
);
